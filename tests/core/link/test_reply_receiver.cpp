/*
 * Plays the logger's side of an exchange to the reply receiver and checks what reaches the
 * instrument state, the journal and the signals. A LinkRig joins the parts: a case sends a
 * command, hands in one or more chunks, and looks at the reply kinds that the rig has gathered in
 * order. The same bytes can mean different things after different commands, so sending comes
 * before receiving. Scan state, held port, adapter turn and sensor configuration also steer the
 * outcome and have to be set before the chunk arrives.
 */
#include "link_rig.h"
#include "wire_bytes.h"

#include "link/command_set.h"

#include "common/hex_dump.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pelago;
using wire::hex;

namespace {
// The code sits at the seventh byte, where the identity decoder reads it; with the CRC the reply
// has 10 bytes.
QByteArray identityReply(quint8 code) {
    return wire::logger(hex("FA3000000000") + char(code) + hex("00"));
}
// A register reply to a two-register read: 01 03 04 and the four value bytes.
QByteArray twoRegisterReply(quint32 value) {
    return wire::modbus(hex("010304") + wire::be32(value));
}
} // namespace

class ReplyReceiverTest : public QObject {
    Q_OBJECT
  private slots:
    void search_findsLoggerByIdentityCode_data() {
        QTest::addColumn<bool>("pelagoA");
        QTest::addColumn<int>("scan"); // a ScanState
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<bool>("found");
        // The identify command as the line returns it in front of the answer; the receiver has to
        // get past it to see the code.
        const QByteArray echo = hex("FA300443");
        const int scan = int(ScanState::Searching);
        // Which codes count depends on the build profile: B takes 0x15 and 0x0D but not 0x10, and
        // A takes 0x13 but not 0x15.
        QTest::newRow("B scan, echo then code 0x15") << false << scan << echo + identityReply(0x15) << true;
        QTest::newRow("B scan, code 0x0D") << false << scan << identityReply(0x0D) << true;
        QTest::newRow("B scan, code 0x10") << false << scan << echo + identityReply(0x10) << false;
        QTest::newRow("A scan, code 0x15") << true << scan << identityReply(0x15) << false;
        QTest::newRow("A scan, code 0x13") << true << scan << identityReply(0x13) << true;
        QTest::newRow("B manual connect")
            << false << int(ScanState::ManualConnecting) << identityReply(0x15) << true;
        // Nine of the ten bytes include the code, but the last CRC byte is missing, so no logger
        // is reported.
        QTest::newRow("B scan, reply split") << false << scan << identityReply(0x15).left(9) << false;
        // The reply is good, yet outside a search or manual connect nobody is looking for a
        // logger.
        QTest::newRow("B idle") << false << int(ScanState::Idle) << identityReply(0x15) << false;
    }
    void search_findsLoggerByIdentityCode() {
        QFETCH(bool, pelagoA);
        QFETCH(int, scan);
        QFETCH(QByteArray, chunk);
        QFETCH(bool, found);
        LinkRig rig(pelagoA ? BuildProfile::pelagoA() : BuildProfile::pelagoB());
        rig.connection.scan = ScanState(scan);
        // The rig starts with a port held, and a held port suppresses loggerFound, as the next
        // case shows. Without this line the positive rows would fail.
        rig.connection.heldPort.clear();
        QSignalSpy spy(&rig.receiver, &ReplyReceiver::loggerFound);
        rig.send(command::identify());
        rig.receive(chunk);
        QCOMPARE(spy.count(), found ? 1 : 0);
    }

    // A recognised identity ends the handling even when a port is already held.
    void search_withHeldPort_takesReplyWithoutFinding() {
        LinkRig rig;
        rig.connection.scan = ScanState::ManualConnecting;
        QSignalSpy spy(&rig.receiver, &ReplyReceiver::loggerFound);
        rig.send(command::identify());
        rig.receive(identityReply(0x15));
        QCOMPARE(spy.count(), 0);
        QVERIFY(rig.matched.isEmpty()); // not passed on to the exchanges
    }

    // Echo, pieces and damage on the way to the decoder.
    void loggerReply_echoSplitAndDamage_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<qint64>("clock"); // -1: not decoded
        // 5000 is 0x1388, so the reply is FA 5C 00 00 13 88 00 and the CRC, 9 bytes.
        const QByteArray good = wire::logger(hex("FA5C") + wire::be32(5000) + hex("00"));
        QByteArray damaged = good;
        // Flips one bit of the value and leaves the CRC as it was, so the two no longer agree.
        damaged[3] = char(damaged[3] ^ 0x40);
        QTest::newRow("plain") << QList<QByteArray>{good} << qint64(5000);
        QTest::newRow("echo in front") << QList<QByteArray>{command::readClock() + good} << qint64(5000);
        // Both copies must go before the head of the reply is in front, so removing a single echo
        // is not enough.
        QTest::newRow("echo twice") << QList<QByteArray>{command::readClock() + command::readClock() + good}
                                    << qint64(5000);
        QTest::newRow("echo as its own chunk")
            << QList<QByteArray>{command::readClock(), good} << qint64(5000);
        QTest::newRow("split in two") << QList<QByteArray>{good.left(4), good.mid(4)} << qint64(5000);
        // Pieces of 2, 3 and 4 bytes: the first holds nothing but the head, and the parts must be
        // kept until the ninth byte has arrived.
        QTest::newRow("split in three")
            << QList<QByteArray>{good.left(2), good.mid(2, 3), good.mid(5)} << qint64(5000);
        QTest::newRow("damaged") << QList<QByteArray>{damaged} << qint64(-1);
        // The damaged bytes must not be kept as a beginning and joined to the good reply, which
        // would spoil that one too.
        QTest::newRow("damaged, then a new good reply") << QList<QByteArray>{damaged, good} << qint64(5000);
        QTest::newRow("cut short") << QList<QByteArray>{good.left(7)} << qint64(-1);
    }
    void loggerReply_echoSplitAndDamage() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(qint64, clock);
        LinkRig rig;
        rig.send(command::readClock());
        for (const QByteArray& chunk : chunks)
            rig.receive(chunk);
        // An empty clock text is the sign that no clock reply has been decoded.
        QCOMPARE(rig.instrument.clockText().isEmpty(), clock < 0);
        if (clock >= 0) {
            QCOMPARE(rig.instrument.loggerClock(), clock);
            QCOMPARE(rig.matched, QList<ReplyKind>{ReplyKind::Clock});
            // A remainder left here would be put in front of the next reply and damage it.
            QVERIFY(rig.processor.pendingFragment().isEmpty());
        } else {
            QVERIFY(!rig.matched.contains(ReplyKind::Clock));
        }
    }

    void subPage_in300ByteChunks_arrivesOnceComplete() {
        LinkRig rig;
        rig.instrument.setMemory(0x7FFF, 0x7FFF, QString());
        QByteArray body = hex("FA44");
        // The loop fills the body up to 1058 bytes, 2 of head and 1056 of data, running through
        // the values 0x10 to 0x3F. The CRC brings the page to 1060.
        for (int i = 0; body.size() < 1058; ++i)
            body.append(char(0x10 + i % 0x30)); // data that never starts a chunk with FA 44 or 01 03
        const QByteArray page = wire::logger(body);
        QCOMPARE(page.size(), 1060);
        QSignalSpy pages(&rig.processor, &LoggerReplyProcessor::replyMatched);
        rig.send(command::readSubPage(40, 3));
        // The page arrives as 300, 300, 300 and 160 bytes, so the first three chunks must be held
        // without reporting a match.
        for (qsizetype at = 0; at < page.size(); at += 300)
            rig.receive(page.mid(at, 300));
        QCOMPARE(pages.count(), 1);
        QCOMPARE(pages.at(0).at(0).value<ReplyKind>(), ReplyKind::SubPage);
        // The signal carries the whole joined page with head and CRC, not only the last chunk.
        QCOMPARE(pages.at(0).at(1).toByteArray(), page);
    }

    void serialNumber_acceptsOnlyPlausibleNumbers_data() {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("serial");
        QTest::newRow("real") << quint32(190123456) << "0190123456";
        // A complete reply with a good CRC, but the number is below the limit of 180000000.
        QTest::newRow("unprogrammed board") << quint32(33554542) << "";
        QTest::newRow("too small") << quint32(179999999) << "";
        QTest::newRow("smallest") << quint32(180000000) << "0180000000";
    }
    void serialNumber_acceptsOnlyPlausibleNumbers() {
        QFETCH(quint32, value);
        QFETCH(QString, serial);
        LinkRig rig;
        rig.send(command::readSerialNumber());
        rig.receive(command::readSerialNumber() + twoRegisterReply(value)); // with the echo in front
        QCOMPARE(rig.instrument.serialText(), serial);
        // An implausible number still ends the exchange: it is matched as Ignored and the serial
        // text stays empty.
        QCOMPARE(rig.lastKind(), serial.isEmpty() ? ReplyKind::Ignored : ReplyKind::SerialNumber);
    }

    void workCounter_givesBatteryPercent_data() {
        QTest::addColumn<quint32>("count");
        QTest::addColumn<int>("percent");
        QTest::addColumn<InstrumentState::BatteryLevel>("level");
        QTest::newRow("new battery") << quint32(0) << 100 << InstrumentState::BatteryLevel::Full;
        // One percent is 360000 counts, so 18000000 counts use 50 and leave 50.
        QTest::newRow("half") << quint32(18000000) << 50 << InstrumentState::BatteryLevel::Half;
        QTest::newRow("spent") << quint32(40000000) << 0 << InstrumentState::BatteryLevel::Low;
        // 35820000 counts use 99.5 percent; the remaining 0.5 goes to the even 0, and in the next
        // row 1.5 goes to the even 2.
        QTest::newRow("0.5 rounds to even 0") << quint32(35820000) << 0 << InstrumentState::BatteryLevel::Low;
        QTest::newRow("1.5 rounds to even 2") << quint32(35460000) << 2 << InstrumentState::BatteryLevel::Low;
        // 11880000 / 360000 = 33 percent used leaves 67, which already counts as full; 32 in the
        // next row is low.
        QTest::newRow("67 is full") << quint32(11880000) << 67 << InstrumentState::BatteryLevel::Full;
        QTest::newRow("32 is low") << quint32(24480000) << 32 << InstrumentState::BatteryLevel::Low;
        // Read as a signed number this count would be negative and give more than 100 percent; as
        // unsigned it is far beyond the end of the battery.
        QTest::newRow("above 2^31") << quint32(0x90000000) << 0 << InstrumentState::BatteryLevel::Low;
    }
    void workCounter_givesBatteryPercent() {
        QFETCH(quint32, count);
        QFETCH(int, percent);
        QFETCH(InstrumentState::BatteryLevel, level);
        LinkRig rig;
        // 21 lies outside the range of loggers that report by voltage, so the percentage is worked
        // out from the counter.
        rig.instrument.setSensorConfig(21);
        rig.send(command::readWorkCounter());
        rig.receive(twoRegisterReply(count));
        QCOMPARE(rig.instrument.workCount(), count);
        QCOMPARE(rig.instrument.batteryPercent(), percent);
        QCOMPARE(rig.instrument.batteryLevel(), level);
        QCOMPARE(rig.journal.lines(),
                 QStringList{rig.sub("sub_bat_left") + ' ' + QString::number(percent) + '%'});
        // The work counter reply also makes stopping available in the task state.
        QVERIFY(rig.task.stopAvailable);
        QCOMPARE(rig.lastKind(), ReplyKind::WorkCounter);
    }

    void workCounter_voltageLoggers_keepBatteryForSupplyReply() {
        LinkRig rig(BuildProfile::pelagoA());
        rig.instrument.setSensorConfig(13);
        rig.send(command::readWorkCounter());
        rig.receive(twoRegisterReply(18000000));
        // -1 means that no percentage has been reported. For sensor configuration 13 the counter
        // must neither set nor log one, since the supply reply provides it.
        QCOMPARE(rig.instrument.batteryPercent(), -1);
        QVERIFY(rig.journal.lines().isEmpty());
    }

    void supply_batteryAndLowBatteryWarning_data() {
        QTest::addColumn<int>("sensorConfig");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("percent"); // -1: not reported
        QTest::addColumn<bool>("warning");
        // This form holds four value bytes and no voltage, and a voltage logger then shows 0
        // percent. Whether the warning follows depends on the serial number: a tail of 201 gives
        // it, while 200 or an empty number does not.
        QTest::newRow("9 bytes, voltage logger, SN 201")
            << 13 << "0180000201" << wire::modbus("01030400000000") << 0 << true;
        QTest::newRow("9 bytes, voltage logger, SN 200")
            << 13 << "0180000200" << wire::modbus("01030400000000") << 0 << false;
        QTest::newRow("9 bytes, no SN yet") << 13 << "" << wire::modbus("01030400000000") << 0 << false;
        QTest::newRow("7 bytes 4.000 V")
            << 14 << "0180000300" << wire::modbus(hex("010302") + wire::be16(4000)) << 80 << false;
        QTest::newRow("7 bytes 4.100 V")
            << 15 << "0180000300" << wire::modbus(hex("010302") + wire::be16(4100)) << 99 << false;
        // 0 percent does not by itself cause the warning: that goes by the voltage, and 3.35 V is
        // not below its limit.
        QTest::newRow("7 bytes 3.350 V is below 10")
            << 15 << "0180000300" << wire::modbus(hex("010302") + wire::be16(3350)) << 0 << false;
        // The counter logger keeps its percentage at -1 because its supply reply does not set it,
        // but 2.8 V still brings the warning.
        QTest::newRow("7 bytes 2.800 V, counter logger")
            << 21 << "0180000300" << wire::modbus(hex("010302") + wire::be16(2800)) << -1 << true;
    }
    void supply_batteryAndLowBatteryWarning() {
        QFETCH(int, sensorConfig);
        QFETCH(QString, serial);
        QFETCH(QByteArray, reply);
        QFETCH(int, percent);
        QFETCH(bool, warning);
        LinkRig rig(BuildProfile::pelagoA());
        // Configuration and serial number are consulted when the reply comes in, so both must be
        // in place before it.
        rig.instrument.setSensorConfig(sensorConfig);
        rig.instrument.setSerialText(serial);
        QSignalSpy warnings(&rig.receiver, &ReplyReceiver::lowBatteryWarning);
        rig.send(command::readSupply());
        rig.receive(reply);
        QCOMPARE(rig.instrument.batteryPercent(), percent);
        QCOMPARE(warnings.count(), warning ? 1 : 0);
        if (warning)
            QCOMPARE(warnings.at(0).at(0).toString(), QStringLiteral("仪器内部电池电量即将耗尽.       "));
        QCOMPARE(rig.lastKind(), ReplyKind::Supply);
    }

    // The warning box is modal: it comes after the exchange took the reply, once per connection.
    void supply_lowBatteryWarning_afterTheReply_oncePerConnection() {
        LinkRig rig(BuildProfile::pelagoA());
        rig.instrument.setSensorConfig(13);
        rig.instrument.setSerialText("0180000201");
        QList<ReplyKind> seenAtWarning;
        // Copies the matched kinds at the moment of the warning; looking at them only after the
        // loop could not show which came first.
        QObject::connect(&rig.receiver, &ReplyReceiver::lowBatteryWarning,
                         [&] { seenAtWarning = rig.matched; });
        QSignalSpy warnings(&rig.receiver, &ReplyReceiver::lowBatteryWarning);
        for (int i = 0; i < 3; ++i) {
            rig.send(command::readSupply());
            rig.receive(wire::modbus("01030400000000"));
        }
        QCOMPARE(warnings.count(), 1);
        // Exactly one Supply entry proves that the reply had been recorded before the warning, and
        // that the warning came with the first of the three replies.
        QCOMPARE(seenAtWarning, QList<ReplyKind>{ReplyKind::Supply});
        // A new connection arms the warning again, so the same reply brings a second one.
        rig.receiver.startConnection();
        rig.send(command::readSupply());
        rig.receive(wire::modbus("01030400000000"));
        QCOMPARE(warnings.count(), 2);
    }

    void supply_21ByteReply_logsClimate() {
        LinkRig rig;
        rig.send(command::readSupply());
        // battery 3.600 V, work 5.010 V, 21.5 ℃, 40.25 %RH
        rig.receive(wire::modbus(hex("010310") + wire::be16(3600) + wire::be16(5010) + hex("41AC0000") +
                                 hex("42210000") + hex("00000000")));
        const QString volts = rig.language.text("SYSTEMINFORMATION", "info_vol_work");
        // The work voltage is logged ahead of the battery, the reverse of their order in the
        // reply. Voltages have three decimals, the temperature two and the humidity one, so 40.25
        // is written as 40.3.
        QCOMPARE(rig.journal.lines(), (QStringList{volts + " 5.010 V", "Voltage Battery: 3.600 V",
                                                   QStringLiteral("Internal Temperature: 21.50 ℃"),
                                                   "Internal Humidity: 40.3 %RH"}));
    }

    void versions_fourDecimalNumbers() {
        LinkRig rig;
        rig.send(command::readHardwareVersion());
        rig.receive(wire::modbus("0103040201000C"));
        QCOMPARE(rig.instrument.hardwareVersion(), "2.1.0.12");
        rig.send(command::readFirmwareVersion());
        rig.receive(wire::modbus("01030401030006") + hex("00")); // 10 bytes: not a version reply
        // The surplus byte makes the reply unusable as a version: the text stays empty and the
        // kind is Ignored.
        QCOMPARE(rig.instrument.firmwareVersion(), QString());
        QCOMPARE(rig.matched, (QList<ReplyKind>{ReplyKind::HardwareVersion, ReplyKind::Ignored}));
    }

    // The adapter's texts go to the port scan (which keeps its state) only on an adapter turn.
    void adapter_textsPassedOnOnlyOnItsTurn() {
        LinkRig rig;
        QSignalSpy texts(&rig.receiver, &ReplyReceiver::adapterTextReceived);
        // All three settings matter: the adapter's turn is on, a search is running, and no port is
        // held.
        rig.connection.bluetoothTurn = true;
        rig.connection.scan = ScanState::Searching;
        rig.connection.heldPort.clear();
        rig.send(command::adapterName());
        rig.receive("\r\n+NAME=HC-05\r\nOK\r\n");
        QCOMPARE(texts.count(), 1);
        // The text is passed on as it came, line breaks included; taking it apart is left to the
        // listener.
        QCOMPARE(texts.at(0).at(0).toByteArray(), QByteArray("\r\n+NAME=HC-05\r\nOK\r\n"));

        // The last command is still the adapter's, so the turn flag alone makes the difference
        // here.
        rig.connection.bluetoothTurn = false;
        rig.receive("\r\n+NAME=HC-05\r\n");
        QCOMPARE(texts.count(), 1);
    }

    void fastBaud_answerAfterItsRequest() {
        LinkRig rig;
        rig.send(command::setFastBaud());
        // Echo and answer come in one chunk, so the echo has to be cut off before FA EF 00 can be
        // seen.
        rig.receive(command::setFastBaud() + hex("FAEF00"));
        QCOMPARE(rig.matched, QList<ReplyKind>{ReplyKind::FastBaudAck});
        rig.receive(hex("FAEF01"));
        // The list is unchanged: FA EF 01, with no new request before it, adds no second
        // acknowledgement.
        QCOMPARE(rig.matched, QList<ReplyKind>{ReplyKind::FastBaudAck});
    }

    void fastBlock_dropsEchoAndPassesData() {
        LinkRig rig;
        // The receiver asks this function whether a fast block is under way; answering true sends
        // data chunks to fastStreamReceived.
        rig.receiver.setFastBlockProbe([] { return true; });
        QSignalSpy stream(&rig.receiver, &ReplyReceiver::fastStreamReceived);
        rig.send(command::readBlockFast(3));
        rig.receive(command::readBlockFast(3));
        // 0xFA is also the first byte of a logger reply, so this shows that block data is not
        // searched for frames.
        const QByteArray data(4096, char(0xFA));
        rig.receive(data);
        // Two chunks went in and one came out: the echo of the request was dropped.
        QCOMPARE(stream.count(), 1);
        QCOMPARE(stream.at(0).at(0).toByteArray(), data);
    }

    void diagnosticMode_logsChunkAndLastCommand() {
        LinkRig rig;
        rig.send(command::readClock());
        rig.receive(hex("0102"));
        // With diagnostic mode off, a chunk that cannot be decoded leaves no trace in the journal.
        QVERIFY(rig.journal.lines().isEmpty());
        rig.receiver.setDiagnosticMode(true);
        rig.receive(hex("0102"));
        // The line holds the chunk in hex, its length in parentheses and the last command sent,
        // here still the clock request from the start.
        QCOMPARE(rig.journal.lines(), QStringList{"01 02 (2) FA 5C 03 F0 28"});
    }

    void conductivityCoefficients_readAndWritten() {
        LinkRig rig;
        QSignalSpy coefficients(&rig.receiver, &ReplyReceiver::condCoefficientsReceived);
        rig.send(command::readCondCoefficients());
        QByteArray values;
        // Six big-endian floats make 24 bytes, which is the 0x18 in the count byte below.
        for (const char* v : {"C3FA0000", "3F800000", "40000000", "40400000", "40800000", "40A00000"})
            values += hex(v);
        rig.receive(wire::modbus(hex("010318") + values));
        QCOMPARE(coefficients.count(), 1);
        QCOMPARE(coefficients.at(0).at(0).value<QList<float>>(),
                 (QList<float>{-500.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
        QCOMPARE(rig.lastKind(), ReplyKind::CondCoefficients);

        QSignalSpy written(&rig.receiver, &ReplyReceiver::calibrationWriteAcknowledged);
        rig.send(command::writeCondCoefficients({}));
        // A Modbus answer to a write of several registers: start 3019, then 000C, twelve registers
        // or six floats. It repeats no values, so what was written plays no part in recognising
        // it.
        rig.receive(hex("01103019000C1ECB"));
        QCOMPARE(written.count(), 1);
    }
};

QTEST_GUILESS_MAIN(ReplyReceiverTest)
#include "test_reply_receiver.moc"
