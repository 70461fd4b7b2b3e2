// The virtual logger's answers to each command: layouts, lengths, CRCs and state changes.
#include "sim_test_support.h"

#include "common/byte_codec.h"
#include "common/logger_time.h"

#include <QTest>

using namespace pelago;
using namespace pelago::sim;
using namespace simtest;

// Sends raw command frames to a simulated logger in memory and checks the bytes it returns, and in
// some tests its model, its memory and its line speed as well. Each test builds its own
// VirtualLogger, so no state passes from one test or data row to the next. Qt Test runs a slot
// whose name ends in _data first, and the slot of the same name without that ending then runs once
// per row. Two frame families occur, one starting with FA and one with 01, and each has its own
// CRC check. Tests that change state write first, check the short acknowledgement, then read back
// through a second command.
class TestLoggerSimProtocol : public QObject {
    Q_OBJECT

  private slots:
    void reply_matchesLayout_data();
    void reply_matchesLayout();
    void reply_variableContent_hasLengthAndCrc_data();
    void reply_variableContent_hasLengthAndCrc();
    void unansweredCommands_giveNothing_data();
    void unansweredCommands_giveNothing();
    void writeParam_readBack_data();
    void writeParam_readBack();
    void runControl_andCircularFlag_showInWorkState();
    void workState_followsStartAndStopMoments_data();
    void workState_followsStartAndStopMoments();
    void writeVar_readBack();
    void writeInfoBlock_textReadBack();
    void clock_followsOffsetAndBothClockWrites();
    void condCoefficients_writeAcknowledgedAndReadBack();
    void subPage_returnsPageSlices();
    void subPage_smallMemoryGivesKibibyteReplies();
    void fastBaud_switchesAndFallsBackOnNoise();
    void fastBlock_streamsRawBlockAtBlockSpeed();
    void format_erasesMemory();
};

// The rows give replies whose content is fixed by the fixture's options, so a change to those
// options can break rows here. Bodies leave out the two CRC bytes, which reply_matchesLayout
// checks separately with the check chosen by registerCrc.
void TestLoggerSimProtocol::reply_matchesLayout_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("body"); // reply without its CRC
    QTest::addColumn<bool>("registerCrc");

    // The request is spelled out with its CRC instead of being built by loggerFrame, so the row
    // does not depend on that helper. The four bytes 0C A8 23 4E come back in ReadSerialNumber
    // too, so both rows must change together.
    QTest::newRow("Identify") << hex("FA 30 04 43") << hex("FA 30 0C A8 23 4E 15 00") << false;
    QTest::newRow("Wake") << hex("FA 45 E3 82") << hex("FA 45 00 00 00 00") << false;
    // Register replies carry a byte count after the function code: two registers of two bytes each
    // give 04, followed by four data bytes.
    QTest::newRow("ReadSerialNumber")
        << hex("01 03 20 02 00 02 6E 0B") << hex("01 03 04 0C A8 23 4E") << true;
    QTest::newRow("ReadHardwareVersion")
        << registerFrame("01 03 20 04 00 02") << hex("01 03 04 03 02 00 01") << true;
    QTest::newRow("ReadFirmwareVersion")
        << registerFrame("01 03 20 06 00 02") << hex("01 03 04 01 08 00 04") << true;
    QTest::newRow("ReadWorkCounter") << registerFrame("01 03 20 80 00 02") << hex("01 03 04 00 89 54 40")
                                     << true;
    QTest::newRow("ReadRunControl") << loggerFrame("FA 5C 00") << hex("FA 5C 05 00 00 00 00") << false;
    // The page mask 7F FF sits in bytes 4 and 5 of the reply.
    // subPage_smallMemoryGivesKibibyteReplies reads the same place and expects 1F FF for a mask of
    // 8191.
    QTest::newRow("ReadMemorySize") << loggerFrame("FA 5C 02") << hex("FA 5C 00 00 7F FF 00") << false;
    QTest::newRow("ReadTiming") << loggerFrame("FA 5C 06") << hex("FA 5C 02 00 02 58 3C") << false;
    QTest::newRow("ReadWorkMode") << loggerFrame("FA 5C 07") << hex("FA 5C 00 80 01 00 00") << false;
    QTest::newRow("ReadChannels") << loggerFrame("FA 5C 08") << hex("FA 5C 00 12 00 12 5B") << false;
    QTest::newRow("ReadInterval") << loggerFrame("FA 5C 09") << hex("FA 5C 00 00 05 08 00") << false;
    QTest::newRow("ReadStopTime") << loggerFrame("FA 5C 0A") << hex("FA 5C 00 00 00 00 00") << false;
    QTest::newRow("ReadVar1") << loggerFrame("FA 1E 60") << hex("FA 1E 00 00 00 00") << false;
    // Twelve registers make 24 data bytes, hence the count 18 hex, and hold six big-endian floats.
    // The first, C3 FA 00 00, is -500.0 and the other five are zero.
    QTest::newRow("ReadCondCoefficients")
        << registerFrame("01 03 30 19 00 0C")
        << hex("01 03 18 C3 FA 00 00 00000000 00000000 00000000 00000000 00000000") << true;
    QTest::newRow("SetFastBaud") << loggerFrame("FA EF 51") << hex("FA EF 00") << false;
    // An error reply repeats the function code with its top bit set, 03 becoming 83, followed by
    // an error code instead of a byte count and data.
    QTest::newRow("unknown register") << registerFrame("01 03 55 55 00 01") << hex("01 83 02") << true;

    // An info block is 64 bytes with unused space left as FF: 6 characters plus 58 fillers here, 7
    // plus 57 for the note below. A longer text needs a shorter filler.
    QByteArray identifier = hex("FA 44") + QByteArray("SIM-01") + QByteArray(58, '\xFF');
    QTest::newRow("ReadInfoBlock identifier") << loggerFrame("FA 44 7F F8 01") << identifier << false;
    QByteArray note = hex("FA 44") + QByteArray("Harbour") + QByteArray(57, '\xFF');
    QTest::newRow("ReadInfoBlock note") << loggerFrame("FA 44 7F F9 01") << note << false;
}

void TestLoggerSimProtocol::reply_matchesLayout() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, body);
    QFETCH(bool, registerCrc);
    VirtualLogger logger(options());
    const QByteArray reply = ask(logger, request);
    // The last two bytes are the CRC and are cut off before comparing. Both sides are turned into
    // spaced hex so that a failure prints readable bytes.
    QCOMPARE(reply.left(reply.size() - 2).toHex(' '), body.toHex(' '));
    QVERIFY(registerCrc ? registerCrcOk(reply) : loggerCrcOk(reply));
}

// These replies are checked by length and CRC only, not by content. A length counts the whole
// reply: ReadClock's 9 are two header bytes, five value bytes and two CRC bytes.
void TestLoggerSimProtocol::reply_variableContent_hasLengthAndCrc_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("registerCrc");
    QTest::newRow("ReadClock") << hex("FA 5C 03 F0 28") << 9 << false;
    QTest::newRow("ReadWorkState") << loggerFrame("FA 5C 01") << 9 << false;
    QTest::newRow("ReadWorkCount") << loggerFrame("FA 5C 0C") << 9 << false;
    QTest::newRow("ReadMaxPressure") << loggerFrame("FA EF 01") << 12 << false;
    QTest::newRow("ReadLive") << loggerFrame("FA EF 25") << 20 << false;
    QTest::newRow("ReadLiveChannel pressure") << loggerFrame("FA 49 00") << 9 << false;
    QTest::newRow("ReadLiveChannel temperature") << loggerFrame("FA 49 04") << 9 << false;
    QTest::newRow("ReadPageHeader") << loggerFrame("FA 44 00 00 00") << 12 << false;
    // The request names one register, which would normally give 3 + 2 + 2 = 7 bytes. This register
    // is answered with 21, so the length cannot be worked out from the request.
    QTest::newRow("ReadSupply long") << hex("01 03 01 01 00 01 D4 36") << 21 << true;
}

void TestLoggerSimProtocol::reply_variableContent_hasLengthAndCrc() {
    QFETCH(QByteArray, request);
    QFETCH(int, length);
    QFETCH(bool, registerCrc);
    VirtualLogger logger(options());
    const QByteArray reply = ask(logger, request);
    QCOMPARE(reply.size(), length);
    // A reply starts with the first two bytes of its request in both families, which shows that it
    // belongs to the command just sent.
    QCOMPARE(reply.left(2), request.left(2));
    QVERIFY(registerCrc ? registerCrcOk(reply) : loggerCrcOk(reply));
}

void TestLoggerSimProtocol::unansweredCommands_giveNothing_data() {
    QTest::addColumn<QByteArray>("request");
    // This is the valid Identify frame 04 43 with its last byte raised by one, so the CRC is the
    // sole reason for the silence.
    QTest::newRow("bad CRC") << hex("FA 30 04 44");
    // The CRC of this row and of the next two is built by the frame helpers, so here the silence
    // belongs to the command itself. A caller must not wait for an acknowledgement.
    QTest::newRow("WriteCalOffset") << loggerFrame("FA 5F 00 3F 80 00 00");
    QTest::newRow("ResetCalOffset") << loggerFrame("FA 5F 01 00 00 00 00");
    QTest::newRow("LampOn") << registerFrame("01 04 01 01 01 06");
    QTest::newRow("adapter text without adapter") << QByteArray("\r\nAT+NAME\r\n");
    QTest::newRow("unknown command") << loggerFrame("FA 77");
}

void TestLoggerSimProtocol::unansweredCommands_giveNothing() {
    QFETCH(QByteArray, request);
    VirtualLogger logger(options());
    QVERIFY(logger.receive(request).isEmpty());
}

void TestLoggerSimProtocol::writeParam_readBack_data() {
    QTest::addColumn<QByteArray>("write");
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("value");
    // The value is five bytes: a big-endian 32-bit number, here 3C hex = 60, and one more byte.
    // The same five bytes must come back from the matching 5C read.
    QTest::newRow("interval 60 s") << loggerFrame("FA 5D 09 00 00 00 3C 00") << loggerFrame("FA 5C 09")
                                   << hex("00 00 00 3C 00");
    QTest::newRow("timing") << loggerFrame("FA 5D 06 02 00 01 2C 0A") << loggerFrame("FA 5C 06")
                            << hex("02 00 01 2C 0A");
    QTest::newRow("mode 7 at 16 Hz") << loggerFrame("FA 5D 07 00 40 04 00 00") << loggerFrame("FA 5C 07")
                                     << hex("00 40 04 00 00");
    QTest::newRow("channels") << loggerFrame("FA 5D 08 00 10 00 12 5B") << loggerFrame("FA 5C 08")
                              << hex("00 10 00 12 5B");
    QTest::newRow("start time") << loggerFrame("FA 5D 04 2E 00 00 01 00") << loggerFrame("FA 5C 04")
                                << hex("2E 00 00 01 00");
    QTest::newRow("stop time") << loggerFrame("FA 5D 0A 2E 10 00 00 00") << loggerFrame("FA 5C 0A")
                               << hex("2E 10 00 00 00");
    QTest::newRow("work count") << loggerFrame("FA 5D 0C 00 00 01 00 00") << loggerFrame("FA 5C 0C")
                                << hex("00 00 01 00 00");
    // The write is acknowledged like the others but changes nothing: 00 00 10 00 is sent, and the
    // read still gives 00 00 7F FF. An acknowledgement therefore doesn't prove that a value was
    // stored.
    QTest::newRow("memory size is read-only")
        << loggerFrame("FA 5D 02 00 00 00 10 00") << loggerFrame("FA 5C 02") << hex("00 00 7F FF 00");
}

void TestLoggerSimProtocol::writeParam_readBack() {
    QFETCH(QByteArray, write);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, value);
    VirtualLogger logger(options());
    const QByteArray ack = ask(logger, write);
    // The acknowledgement is the command, the parameter number and the CRC, 3 + 2 bytes. It does
    // not repeat the value, which is why a separate read follows.
    QCOMPARE(ack.size(), 5);
    QCOMPARE(ack.left(3), write.left(3));
    QVERIFY(loggerCrcOk(ack));
    const QByteArray reply = ask(logger, read);
    QCOMPARE(reply.mid(2, 5).toHex(' '), value.toHex(' '));
}

void TestLoggerSimProtocol::runControl_andCircularFlag_showInWorkState() {
    VirtualLogger logger(options());
    const QByteArray readState = loggerFrame("FA 5C 01");
    QByteArray state = ask(logger, readState);
    QCOMPARE(quint8(state[2]), quint8(1));    // circular
    QCOMPARE(quint8(state[3]), quint8(0x40)); // recording
    // Bytes 5 and 6 hold the last written page, which is compared with the end of the newest file
    // in the fixture's memory.
    QCOMPARE(int(readUInt16BE(state, 5)), logger.files().last().lastPage);

    // Parameter 00 is run control, where 02 stops the recording and 05, used further down, starts
    // it. Parameter 01 is the circular flag. The two are separate writes, and both bytes of the
    // state must drop to zero.
    QCOMPARE(ask(logger, loggerFrame("FA 5D 00 02 00 00 00 00")).size(), 5);
    QCOMPARE(ask(logger, loggerFrame("FA 5D 01 00 00 00 00 00")).size(), 5);
    state = ask(logger, readState);
    QCOMPARE(quint8(state[2]), quint8(0));
    QCOMPARE(quint8(state[3]), quint8(0));

    // A start moment in the future: the logger waits.
    const auto future = static_cast<qint32>(secondsSince2000(pcNow()) + 3600);
    // The frame is built by hand because the moment is known only at run time. It holds big-endian
    // seconds since 2000 and a closing zero byte, and the CRC over these eight bytes is appended
    // high byte first.
    QByteArray writeStart = hex("FA 5D 04") + int32ToBytes(future) + QByteArray(1, '\0');
    const quint16 crc = crc16(writeStart);
    writeStart.append(char(crc >> 8)).append(char(crc & 0xFF));
    QCOMPARE(ask(logger, writeStart).size(), 5);
    QCOMPARE(ask(logger, loggerFrame("FA 5D 00 05 00 00 00 00")).size(), 5);
    state = ask(logger, readState);
    // The start command was accepted, but the start moment is an hour away, so the state shows
    // waiting (20 hex) and not recording (40 hex).
    QCOMPARE(quint8(state[3]), quint8(0x20));
}

namespace {
// Builds a write of a start (04) or stop (0A) moment relative to the PC clock. Zero is not "now"
// but "no moment": timeWrite(0x0A, 0) sends FA 5D 0A and five zero bytes before the CRC, while 60
// sends the current seconds plus 60.
QByteArray timeWrite(quint8 param, qint32 secondsFromNow) {
    const qint32 value = secondsFromNow == 0 ? 0 : qint32(secondsSince2000(pcNow()) + secondsFromNow);
    QByteArray frame = hex("FA 5D") + char(param) + int32ToBytes(value) + QByteArray(1, '\0');
    const quint16 crc = crc16(frame);
    return frame.append(char(crc >> 8)).append(char(crc & 0xFF));
}
} // namespace

// The rows cover the order of now, start and stop. Before the start the state is 20 hex, after it
// 40 hex, and once the stop moment has passed it is 0, even though the run command itself was
// accepted.
void TestLoggerSimProtocol::workState_followsStartAndStopMoments_data() {
    QTest::addColumn<int>("startIn"); // seconds from now
    QTest::addColumn<int>("stopIn");  // 0: no stop moment
    QTest::addColumn<int>("bits");
    QTest::newRow("start ahead") << 60 << 0 << 0x20;
    QTest::newRow("started, no stop") << -60 << 0 << 0x40;
    QTest::newRow("started, stop ahead") << -60 << 60 << 0x40;
    QTest::newRow("stop passed") << -120 << -60 << 0x00;
}

void TestLoggerSimProtocol::workState_followsStartAndStopMoments() {
    QFETCH(int, startIn);
    QFETCH(int, stopIn);
    QFETCH(int, bits);
    VirtualLogger logger(options());
    QCOMPARE(ask(logger, timeWrite(0x04, startIn)).size(), 5);
    QCOMPARE(ask(logger, timeWrite(0x0A, stopIn)).size(), 5);
    // Run control is sent last, after both moments are in place, so the state read next depends on
    // the moments and not on the fixture's earlier recording.
    QCOMPARE(ask(logger, loggerFrame("FA 5D 00 05 00 00 00 00")).size(), 5);
    QCOMPARE(int(quint8(ask(logger, loggerFrame("FA 5C 01")).at(3))), bits);
}

void TestLoggerSimProtocol::writeVar_readBack() {
    VirtualLogger logger(options());
    // 40 20 00 00 is the big-endian float 2.5. The acknowledgement repeats the variable number 61,
    // whereas the read reply puts the float straight after its two header bytes.
    QCOMPARE(ask(logger, loggerFrame("FA 1F 61 40 20 00 00")).left(3), hex("FA 1F 61"));
    const QByteArray reply = ask(logger, loggerFrame("FA 1E 61"));
    QCOMPARE(reply.size(), 8);
    QCOMPARE(readFloat32BE(reply, 2), 2.5f);
    // The neighbouring variable 60 must still be zero, which shows that the write went to the
    // addressed variable alone.
    QCOMPARE(readFloat32BE(ask(logger, loggerFrame("FA 1E 60")), 2), 0.0f);
}

void TestLoggerSimProtocol::writeInfoBlock_textReadBack() {
    VirtualLogger logger(options());
    // "AB" as the PC writes it: the two characters, FF FF, then one more chunk of FF FF.
    for (const char* chunk :
         {"FA 24 7F F9 00 02 41 42", "FA 24 7F F9 02 02 FF FF", "FA 24 7F F9 04 02 FF FF"}) {
        // Each chunk names the page (7F F9), the offset in it (00, 02, 04), the byte count (02)
        // and then the data. Every chunk is acknowledged on its own.
        const QByteArray ack = ask(logger, loggerFrame(chunk));
        QCOMPARE(ack.size(), 5);
        QVERIFY(loggerCrcOk(ack));
    }
    const QByteArray reply = ask(logger, loggerFrame("FA 44 7F F9 01"));
    QCOMPARE(reply.size(), 68);
    QCOMPARE(reply.mid(2, 4), hex("41 42 FF FF"));
    // The text ends at the first filler, so "AB" comes back without the FF bytes. The model finds
    // the page by the low byte of its number, F9 for 7F F9.
    QCOMPARE(LoggerModel::infoText(logger.model().infoPage(0xF9)), QByteArray("AB"));
    // A page the logger does not have: no answer.
    QVERIFY(logger.receive(loggerFrame("FA 24 12 F9 00 02 41 42")).isEmpty());
}

void TestLoggerSimProtocol::clock_followsOffsetAndBothClockWrites() {
    VirtualLoggerOptions o = options();
    // The logger's clock is kept as an offset to the PC clock; minus 301 puts it five minutes and
    // one second behind.
    o.logger.clockOffsetSeconds = -301;
    VirtualLogger logger(o);
    const qint64 pc = secondsSince2000(pcNow());
    QCOMPARE(qint64(readInt32BE(ask(logger, hex("FA 5C 03 F0 28")), 2)), pc - 301);

    QByteArray setClock = hex("FA 5D 03") + int32ToBytes(static_cast<qint32>(pc + 42)) + QByteArray(1, '\0');
    const quint16 crc = crc16(setClock);
    setClock.append(char(crc >> 8)).append(char(crc & 0xFF));
    QCOMPARE(ask(logger, setClock).size(), 5);
    // The new time replaces the old offset and is not added to it: the result is pc + 42, not pc -
    // 259.
    QCOMPARE(qint64(readInt32BE(ask(logger, hex("FA 5C 03 F0 28")), 2)), pc + 42);

    // SetClockRegisters with 2025-06-01 12:00:00: binary YY MM DD hh mm ss.
    const QByteArray ack = ask(logger, registerFrame("01 10 10 09 00 03 06 19 06 01 0C 00 00"));
    QVERIFY(registerCrcOk(ack));
    // The frame's data bytes 19 06 01 0C 00 00 are 25, 6, 1, 12, 0, 0 in decimal. An offset of
    // zero is right only while the fixture's PC clock stands at exactly that moment, so changing
    // the fixture's time means changing this frame.
    QCOMPARE(logger.model().clockOffsetSeconds(), qint64(0));
}

void TestLoggerSimProtocol::condCoefficients_writeAcknowledgedAndReadBack() {
    VirtualLogger logger(options());
    // The written floats are 1 to 6, all different, so a swapped or shifted coefficient shows up
    // in the read-back. The acknowledgement repeats the start register and register count but not
    // the data.
    const QByteArray ack = ask(
        logger, registerFrame("01 10 30 19 00 0C 18 3F800000 40000000 40400000 40800000 40A00000 40C00000"));
    QCOMPARE(ack.toHex(' '), hex("01 10 30 19 00 0C 1E CB").toHex(' '));
    const QByteArray reply = ask(logger, registerFrame("01 03 30 19 00 0C"));
    QCOMPARE(reply.size(), 29);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(readFloat32BE(reply, 3 + 4 * i), float(i + 1));
}

// Sub-page codes run from 64 hex for slice 0 to 6B hex for slice 7. Eight slices of 1,056 bytes
// make one page of 8,448, and a reply adds two header and two CRC bytes, giving 1,060.
void TestLoggerSimProtocol::subPage_returnsPageSlices() {
    VirtualLogger logger(options());
    const QByteArray page0 = logger.memory().page(0);
    const QByteArray first = ask(logger, loggerFrame("FA 44 00 00 64"));
    QCOMPARE(first.size(), 1060);
    QVERIFY(loggerCrcOk(first));
    QCOMPARE(first.mid(2, 1056), page0.left(1056));
    QCOMPARE(quint8(first[2]) & 0x80, 0x80); // first page of a file
    const QByteArray last = ask(logger, loggerFrame("FA 44 00 00 6B"));
    QCOMPARE(last.mid(2, 1056), page0.mid(7 * 1056));
    QVERIFY(logger.receive(loggerFrame("FA 44 00 00 6C")).isEmpty()); // there is no ninth sub-page
}

void TestLoggerSimProtocol::subPage_smallMemoryGivesKibibyteReplies() {
    VirtualLoggerOptions o = options();
    // With this mask a page is 4,096 bytes and a slice 1,024, so code 67 hex, slice 3, starts at
    // byte 3,072 and is the last one with real content.
    o.logger.pageMask = 8191;
    VirtualLogger logger(o);
    QCOMPARE(ask(logger, loggerFrame("FA 5C 02")).mid(4, 2), hex("1F FF"));
    const QByteArray reply = ask(logger, loggerFrame("FA 44 00 01 67"));
    QCOMPARE(reply.size(), 1028);
    QCOMPARE(reply.mid(2, 1024), logger.memory().page(1).mid(3 * 1024));
    // A 4,096-byte page has four sub-pages; the PC may still ask for eight: the rest reads erased.
    QCOMPARE(ask(logger, loggerFrame("FA 44 00 01 68")).mid(2, 1024), QByteArray(1024, '\xFF'));
}

void TestLoggerSimProtocol::fastBaud_switchesAndFallsBackOnNoise() {
    VirtualLogger logger(options());
    const QList<ReplyChunk> reply = logger.receiveChunks(loggerFrame("FA EF 51"), 9600);
    QCOMPARE(reply.size(), 1);
    QCOMPARE(reply[0].baudRate, 9600);
    // The acknowledgement still leaves at 9,600 and the logger changes speed afterwards. A PC must
    // therefore read the reply before it switches its own port.
    QCOMPARE(logger.baudRate(), 115200);
    QVERIFY(logger.receiveChunks(hex("FA 44 00 00 64 00 00"), 115200).isEmpty()); // bad CRC: silence
    // A frame with a bad CRC at the right speed does not end fast mode: the next good request at
    // 115,200 is still answered.
    QCOMPARE(logger.receiveChunks(loggerFrame("FA 44 00 00 64"), 115200)[0].bytes.size(), 1060);
    // The PC went back to 9,600 while the logger still listened fast: that Identify is lost, the next
    // answered.
    QVERIFY(logger.receiveChunks(hex("FA 30 04 43"), 9600).isEmpty());
    // Bytes arriving at another speed than the logger listens at are what bring it back to 9,600.
    // The price is the frame that carried them.
    QCOMPARE(logger.baudRate(), 9600);
    QCOMPARE(logger.receiveChunks(hex("FA 30 04 43"), 9600)[0].bytes.size(), 10);
}

void TestLoggerSimProtocol::fastBlock_streamsRawBlockAtBlockSpeed() {
    VirtualLogger logger(options());
    const QList<ReplyChunk> reply = logger.receiveChunks(loggerFrame("FA 44 00 00 C8"));
    QCOMPARE(reply.size(), 1);
    QCOMPARE(reply[0].baudRate, 691200);
    // There is a pause before the block, in which a PC can change its port to the block speed.
    QVERIFY(reply[0].delayBeforeMs > 0);
    // One lead byte and 128 whole pages follow each other with no header or CRC, 1,081,345 bytes
    // in all. Page n starts at 1 + n * 8448, so page 3 starts at 25,345.
    QCOMPARE(reply[0].bytes.size(), 1 + 128 * 8448);
    QCOMPARE(quint8(reply[0].bytes[0]), quint8(0x61));
    QCOMPARE(reply[0].bytes.mid(1 + 3 * 8448, 8448), logger.memory().page(3));
    // The block speed belongs to this one chunk; the logger goes on listening at 9,600.
    QCOMPARE(logger.baudRate(), 9600);
}

void TestLoggerSimProtocol::format_erasesMemory() {
    QDateTime now = pcNow();
    VirtualLoggerOptions o = options();
    // The lambda reads the local variable by reference, so moving "now" moves the logger's time
    // without any real waiting. The variable must outlive the logger, which its earlier
    // declaration ensures.
    o.logger.pcClock = [&now] { return now; };
    VirtualLogger logger(o);
    const QByteArray format = registerFrame("01 10 E0 0D 00 01 02 F0 F0");
    QCOMPARE(format.right(2), hex("02 C7"));
    QVERIFY(logger.receive(format).isEmpty());
    // The memory is already empty when the command returns. The busy time that follows affects
    // answers only.
    QCOMPARE(logger.memory().writtenPages(), 0);
    // Busy erasing: silent until formatBusyMs have passed.
    now = now.addMSecs(o.logger.formatBusyMs - 1);
    QVERIFY(logger.receive(hex("FA 30 04 43")).isEmpty());
    // One millisecond before the limit there is silence; at exactly formatBusyMs the logger
    // answers again.
    now = now.addMSecs(1);
    const QByteArray state = ask(logger, loggerFrame("FA 5C 01"));
    QCOMPARE(readUInt16BE(state, 5), quint16(0));
    QCOMPARE(ask(logger, loggerFrame("FA 44 00 00 00")).mid(8, 2), hex("FF FF")); // erased: no files
    QCOMPARE(ask(logger, hex("FA 30 04 43")).size(), 10);
}

QTEST_GUILESS_MAIN(TestLoggerSimProtocol)
#include "test_logger_sim_protocol.moc"
