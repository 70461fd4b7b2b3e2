/*
 * Follows a logger reply from raw bytes to its effect on the instrument state, the task and the
 * journal. The matcher is tested first by itself: it names the kind of reply from the last command
 * and the reply's bytes. The other tests hand whole frames to the processor of a LinkRig, which
 * drops an echo, checks the CRC, matches the reply and applies it; `rig.matched` collects the
 * kinds reported. Each test builds its own rig, but within a test the replies share its state, so
 * their order can matter.
 */
#include "link_rig.h"
#include "wire_bytes.h"

#include "link/command_set.h"
#include "link/reply_matcher.h"

#include "common/logger_time.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pelago;
using wire::hex;

namespace {
// `head` followed by zero bytes up to `length`.
QByteArray reply(const char* head, qsizetype length) {
    // Only the head and the length are meaningful. The zeros also fill the place of the CRC, which
    // is enough for the matcher because it does not check it.
    QByteArray bytes = hex(head);
    bytes.append(length - bytes.size(), '\0');
    return bytes;
}
// A 9-byte parameter reply with its five value bytes.
QByteArray paramReply(quint8 command, const QByteArray& values) {
    // Starting from an empty QByteArray makes each + append a byte; two chars added directly would
    // give an int. Two header bytes, five value bytes and the two CRC bytes make the 9.
    return wire::logger(QByteArray() + char(0xFA) + char(command) + values);
}
} // namespace

class ReplyProcessingTest : public QObject {
    Q_OBJECT
  private slots:
    // The matcher knows a reply only by the last command and the reply's length, first rule wins.
    void matcher_byLastCommandAndLength_data() {
        QTest::addColumn<QByteArray>("lastCommand");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<ReplyKind>("kind");
        const QByteArray readHeader = command::readPageHeader(5);
        QTest::newRow("page header") << readHeader << reply("FA44", 12) << ReplyKind::PageHeader;
        QTest::newRow("12 bytes after a sub-page request")
            << command::readSubPage(9, 0) << reply("FA44", 12) << ReplyKind::Ignored;
        // The last command here asks for the clock, yet the reply is still taken as a wake: this
        // rule does not look at the command.
        QTest::newRow("wake, whatever was sent")
            << command::readClock() << reply("FA45", 8) << ReplyKind::Wake;
        QTest::newRow("identity") << command::identify() << reply("FA30", 10) << ReplyKind::Identity;
        QTest::newRow("identity too short") << command::identify() << reply("FA30", 9) << ReplyKind::Ignored;
        // From here on many replies are the same nine bytes, FA5C and zeros. Nothing in them tells
        // channels from work state or clock, so a wrong last command would send the values to the
        // wrong field.
        QTest::newRow("channels") << command::readChannels() << reply("FA5C", 9) << ReplyKind::Channels;
        QTest::newRow("work state") << command::readWorkState() << reply("FA5C", 9) << ReplyKind::WorkState;
        QTest::newRow("clock") << command::readClock() << reply("FA5C", 9) << ReplyKind::Clock;
        QTest::newRow("clock of wrong length")
            << command::readClock() << reply("FA5C", 10) << ReplyKind::Ignored;
        QTest::newRow("run control") << command::readRunControl() << reply("FA5C", 9)
                                     << ReplyKind::RunControl;
        QTest::newRow("memory size") << command::readMemorySize() << reply("FA5C", 9)
                                     << ReplyKind::MemorySize;
        // Both blocks give the same 68-byte reply, and even the page number is the same in both
        // commands; only the block asked for separates identifier from note.
        QTest::newRow("identifier block") << command::readInfoBlock(InfoBlock::Identifier, 8183)
                                          << reply("FA44", 68) << ReplyKind::IdentifierBlock;
        QTest::newRow("note block") << command::readInfoBlock(InfoBlock::Note, 8183) << reply("FA44", 68)
                                    << ReplyKind::NoteBlock;
        QTest::newRow("68 bytes after a header request")
            << readHeader << reply("FA44", 68) << ReplyKind::Ignored;
        QTest::newRow("maximum pressure")
            << command::readMaxPressure() << reply("FAEF", 12) << ReplyKind::MaxPressure;
        QTest::newRow("interval") << command::readInterval() << reply("FA5C", 9)
                                  << ReplyKind::IntervalReadBack;
        QTest::newRow("timing") << command::readTiming() << reply("FA5C", 9) << ReplyKind::TimingReadBack;
        QTest::newRow("work mode") << command::readWorkMode() << reply("FA5C", 9)
                                   << ReplyKind::WorkModeReadBack;
        QTest::newRow("start time") << command::readStartTime() << reply("FA5C", 9)
                                    << ReplyKind::StartTimeReadBack;
        QTest::newRow("stop time") << command::readStopTime() << reply("FA5C", 9)
                                   << ReplyKind::StopTimeReadBack;
        QTest::newRow("work count") << command::readWorkCount() << reply("FA5C", 9) << ReplyKind::WorkCount;
        QTest::newRow("var1") << command::readVar(FloatSlot::Var1) << reply("FA1E", 8)
                              << ReplyKind::Var1ReadBack;
        QTest::newRow("var2") << command::readVar(FloatSlot::Var2) << reply("FA1E", 8)
                              << ReplyKind::Var2ReadBack;
        QTest::newRow("param write ack")
            << command::stopRecording() << reply("FA5D", 5) << ReplyKind::WriteParamAck;
        QTest::newRow("var write ack")
            << command::writeVar(FloatSlot::Var1, 1) << reply("FA1F", 5) << ReplyKind::WriteVarAck;
        // Writing a text gives a list of frames, and the first one is enough to stand for the last
        // command.
        QTest::newRow("text write ack") << command::writeInfoBlockFrames(InfoBlock::Note, 0, "A")[0]
                                        << reply("FA24", 5) << ReplyKind::InfoBlockAck;
        // The sub-page lengths are separate values, not a range. Less two header and two CRC bytes
        // they carry 1024, 1056 and 2112 bytes; 1040 lies between two accepted lengths and is
        // still ignored.
        QTest::newRow("sub-page 1028")
            << command::readSubPage(9, 0) << reply("FA44", 1028) << ReplyKind::SubPage;
        QTest::newRow("sub-page 1060")
            << command::readSubPage(9, 0) << reply("FA44", 1060) << ReplyKind::SubPage;
        QTest::newRow("quarter page 2116")
            << command::readSubPage(9, 0) << reply("FA44", 2116) << ReplyKind::SubPage;
        QTest::newRow("sub-page of no known length")
            << command::readSubPage(9, 0) << reply("FA44", 1040) << ReplyKind::Ignored;
        QTest::newRow("live pressure")
            << command::readLiveChannel(LiveChannel::Pressure) << reply("FA49", 9) << ReplyKind::LivePressure;
        QTest::newRow("live pressure, no history") << command::readLiveChannel(LiveChannel::PressureNoHistory)
                                                   << reply("FA49", 9) << ReplyKind::LivePressureNoHistory;
        QTest::newRow("live temperature") << command::readLiveChannel(LiveChannel::Temperature)
                                          << reply("FA49", 9) << ReplyKind::LiveTemperature;
        QTest::newRow("live third") << command::readLiveChannel(LiveChannel::Third) << reply("FA49", 9)
                                    << ReplyKind::LiveThird;
        QTest::newRow("combined live") << command::readLive() << reply("FAEF", 20) << ReplyKind::CombinedLive;
        QTest::newRow("combined live too short")
            << command::readLive() << reply("FAEF", 19) << ReplyKind::Ignored;
        // After the same ReadLive command the length decides: 20 bytes are combined live values,
        // 19 are ignored and 12 are taken as maximum pressure.
        QTest::newRow("12 bytes after ReadLive")
            << command::readLive() << reply("FAEF", 12) << ReplyKind::MaxPressure;
    }
    void matcher_byLastCommandAndLength() {
        QFETCH(QByteArray, lastCommand);
        QFETCH(QByteArray, reply);
        QFETCH(ReplyKind, kind);
        QCOMPARE(matchLoggerReply(reply, Pending{lastCommand}), kind);
    }

    // The command's echo in front of the reply is dropped before the CRC check.
    void clock_withEchoInFront_isDecoded() {
        LinkRig rig;
        const qint32 seconds = 770'000'000;
        const QByteArray clockReply = paramReply(0x5C, wire::be32(seconds) + '\0');
        // Echo and reply together are 14 bytes, a length that the matcher does not take for a
        // clock. The five echo bytes therefore have to go before the reply is matched as well as
        // before its CRC is checked.
        rig.processor.process(hex("FA5C03F028") + clockReply, Pending{command::readClock()});
        QCOMPARE(rig.instrument.loggerClock(), seconds);
        // The PC time is taken from the rig's own clock, so the comparison does not depend on when
        // the test runs.
        QCOMPARE(rig.instrument.pcClockAtRead(), secondsSince2000(rig.now));
        QCOMPARE(rig.instrument.clockText(), timeText(seconds));
        QCOMPARE(rig.matched, QList<ReplyKind>{ReplyKind::Clock});
    }

    void wrongCrc_waitsAsFragment_untilGoodReplyArrives() {
        LinkRig rig;
        QByteArray damaged = paramReply(0x5C, wire::be32(1000) + '\0');
        // 1000 is 00 00 03 E8, and byte 4 of the frame is the 03. Flipping its lowest bit gives 02
        // E8, so the clock would read 744 if the CRC were not checked.
        damaged[4] = char(damaged[4] ^ 0x01);
        rig.processor.process(damaged, Pending{command::readClock()});
        QCOMPARE(rig.processor.pendingFragment(), damaged);
        QVERIFY(rig.matched.isEmpty());
        QCOMPARE(rig.instrument.clockText(), QString());

        // The good reply must be recognised although nine damaged bytes are still stored. It is
        // decoded on its own, and the fragment is cleared so that it cannot be put in front of a
        // later reply.
        rig.processor.process(paramReply(0x5C, wire::be32(2000) + '\0'), Pending{command::readClock()});
        QVERIFY(rig.processor.pendingFragment().isEmpty());
        QCOMPARE(rig.instrument.loggerClock(), 2000);
        QCOMPARE(rig.matched, QList<ReplyKind>{ReplyKind::Clock});
    }

    // A reply too long to be waited for is taken as it is, and the fragment store starts afresh.
    void oversizedReplyWithWrongCrc_isProcessedAnyway() {
        LinkRig rig;
        rig.instrument.setMemory(0x7FFF, 0x7FFF, QString());
        // The CRC bytes are zero like the rest, so the check fails. The reply is still matched and
        // leaves no fragment behind for the next one to be joined to.
        QByteArray longReply = reply("FA44", 2116);
        rig.processor.process(longReply, Pending{command::readSubPage(1, 0)});
        QVERIFY(rig.processor.pendingFragment().isEmpty());
        // a quarter of a large page, as the PelagoA build reads it
        QCOMPARE(rig.matched, QList<ReplyKind>{ReplyKind::SubPage});
    }

    void memorySize_setsGeometry_data() {
        QTest::addColumn<QString>("hardware");
        QTest::addColumn<quint16>("word");
        QTest::addColumn<int>("pageMask");
        QTest::addColumn<int>("lastPage");
        QTest::addColumn<QString>("memoryText");
        QTest::addColumn<bool>("fault");
        // The expected size is 32768 pages of 8192 bytes. The smaller memories below follow
        // another rule: 33550336 is 8191 times 4096, without adding one to the page number.
        QTest::newRow("large memory")
            << "1.0.0.0" << quint16(0x7FFF) << 0x7FFF << 0x7FFF << "268435456" << false;
        // 0x9FFF without its top bit is 0x1FFF, or 8191, and both the mask and the last page come
        // from that value.
        QTest::newRow("top bit is not part of it")
            << "1.0.0.0" << quint16(0x9FFF) << 0x1FFF << 0x1FFF << "33550336" << false;
        // A word of zero raises the memory fault, but the last page is then 8183 and not 0.
        QTest::newRow("no pages") << "1.0.0.0" << quint16(0) << 0 << 8183 << "0" << true;
        // The mask stays at 8191 while the last usable page drops by eight to 8183; the reported
        // size does not shrink with it.
        QTest::newRow("version 2 board keeps 8 pages")
            << "2.1.0.3" << quint16(8191) << 8191 << 8183 << "33550336" << false;
        QTest::newRow("version 12 is not version 2")
            << "12.0.0.0" << quint16(8191) << 8191 << 8191 << "33550336" << false;
    }
    void memorySize_setsGeometry() {
        QFETCH(QString, hardware);
        QFETCH(quint16, word);
        QFETCH(int, pageMask);
        QFETCH(int, lastPage);
        QFETCH(QString, memoryText);
        QFETCH(bool, fault);
        LinkRig rig;
        // The version is set before the memory reply because the last page depends on both: the
        // same word 8191 gives 8183 on one board and 8191 on another.
        rig.instrument.setHardwareVersion(hardware);
        // The page word is big-endian and sits in the third and fourth value bytes; the zeros
        // around it only fill the frame.
        rig.processor.process(paramReply(0x5C, hex("0000") + wire::be16(word) + '\0'),
                              Pending{command::readMemorySize()});
        QCOMPARE(rig.instrument.pageMask(), pageMask);
        QCOMPARE(rig.instrument.lastPage(), lastPage);
        QCOMPARE(rig.instrument.memoryText(), memoryText);
        QCOMPARE(rig.instrument.memoryFault(), fault);
        QCOMPARE(rig.lastKind(), ReplyKind::MemorySize);
    }

    void workState_setsStateCircularAndPointer_data() {
        QTest::addColumn<quint8>("circularByte");
        QTest::addColumn<quint8>("bits");
        QTest::addColumn<ReplyUse>("use");
        QTest::addColumn<InstrumentState::WorkState>("state");
        QTest::addColumn<QString>("stateKey");
        QTest::addColumn<bool>("logged");
        QTest::newRow("recording, circular")
            << quint8(1) << quint8(0x40) << ReplyUse::Apply << InstrumentState::WorkState::Recording
            << "sub_now_work_rec" << true;
        // 0x60 has both the recording bit 0x40 and the waiting bit 0x20 set, so the waiting bit
        // must be tested first.
        QTest::newRow("waiting wins over recording")
            << quint8(0) << quint8(0x60) << ReplyUse::Apply << InstrumentState::WorkState::Waiting
            << "sub_now_work_wait" << true;
        // Neither of those two bits is set in 0x01, which means stopped. The circular byte is 2
        // here to show that only the value 1 stands for circular use.
        QTest::newRow("stopped") << quint8(2) << quint8(0x01) << ReplyUse::Apply
                                 << InstrumentState::WorkState::Stopped << "sub_now_work_stop" << true;
        // ApplyQuietly still updates the state, the texts and the page pointer; only the journal
        // line is left out.
        QTest::newRow("second read after a stop is not logged")
            << quint8(0) << quint8(0) << ReplyUse::ApplyQuietly << InstrumentState::WorkState::Stopped
            << "sub_now_work_stop" << false;
    }
    void workState_setsStateCircularAndPointer() {
        QFETCH(quint8, circularByte);
        QFETCH(quint8, bits);
        QFETCH(ReplyUse, use);
        QFETCH(InstrumentState::WorkState, state);
        QFETCH(QString, stateKey);
        QFETCH(bool, logged);
        LinkRig rig;
        rig.use = use;
        // The task starts with the opposite of the expected value, so the check below passes only
        // if the reply really changes it.
        rig.task.circularMemory = circularByte != 1;
        // The page pointer is the last two value bytes, high byte first: 4660 is sent as 12 34.
        const QByteArray values = QByteArray() + char(circularByte) + char(bits) + '\0' + wire::be16(4660);
        rig.processor.process(paramReply(0x5C, values), Pending{command::readWorkState()});
        QCOMPARE(rig.instrument.workState(), state);
        QCOMPARE(rig.instrument.circularUse(), circularByte == 1);
        QCOMPARE(rig.task.circularMemory, circularByte == 1);
        QCOMPARE(rig.instrument.circularText(), rig.sub(circularByte == 1 ? "sub_yes" : "sub_no"));
        const QString field = rig.sub("sub_now_workmode2") + ' ' + rig.sub(stateKey.toLatin1());
        QCOMPARE(rig.instrument.workStateText(), field);
        QCOMPARE(rig.instrument.pagePointer(), 4660);
        // Comparing with `logged` checks both directions: the line must be there after a normal
        // read and must be absent after a quiet one.
        QCOMPARE(rig.journal.lines().contains(rig.sub("sub_now_workmode1") + ' ' + field + '.'), logged);
        QCOMPARE(rig.lastKind(), ReplyKind::WorkState);
    }

    void workState_ownedByExchange_goesToItOnly() {
        LinkRig rig;
        rig.use = ReplyUse::Own;
        // These values mean circular, recording and page pointer 0x1000, or 4096. If they were
        // applied, the state would not stay Unknown and the pointer would not stay 0. The kind is
        // still reported, so the exchange that owns the reply can see it.
        rig.processor.process(paramReply(0x5C, hex("0140001000")), Pending{command::readWorkState()});
        QCOMPARE(rig.matched, QList<ReplyKind>{ReplyKind::WorkState});
        QCOMPARE(rig.instrument.workState(), InstrumentState::WorkState::Unknown);
        QCOMPARE(rig.instrument.pagePointer(), 0);
    }

    void infoBlock_textUpToFirstFf_data() {
        QTest::addColumn<bool>("identifier");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        QTest::newRow("identifier") << true << QByteArray("BAY-3") + char(0xFF) + "junk"
                                    << "BAY-3";
        QTest::newRow("empty identifier") << true << QByteArray(1, char(0xFF)) << "";
        QTest::newRow("note fills the task name")
            << false << QByteArray("Harbour test") + char(0xFF) << "Harbour test";
        // With all 64 bytes used there is no room for an end mark, so the text must also stop at
        // the end of the block and not run into the CRC.
        QTest::newRow("note of 64 bytes without end") << false << QByteArray(64, 'N') << QString(64, 'N');
    }
    void infoBlock_textUpToFirstFf() {
        QFETCH(bool, identifier);
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        LinkRig rig;
        // The padding byte is the end mark itself, so shorter contents are always ended. In the
        // first row the mark comes earlier, and "junk" after it must not reach the text.
        QByteArray page = content.leftJustified(64, char(0xFF));
        const QByteArray frame = wire::logger(hex("FA44") + page);
        QCOMPARE(frame.size(), 68);
        rig.processor.process(frame, Pending{command::readInfoBlock(
                                         identifier ? InfoBlock::Identifier : InfoBlock::Note, 8183)});
        if (identifier)
            QCOMPARE(rig.instrument.identifierText(), text);
        else
            QCOMPARE(rig.task.taskName, text);
        const QString line = rig.sub(identifier ? "sub_mac_id" : "sub_mac_note") + ' ' + text + '.';
        // An empty text is stored like any other, but it writes no journal line.
        QCOMPARE(rig.journal.lines(), text.isEmpty() ? QStringList() : QStringList{line});
        QCOMPARE(rig.lastKind(), identifier ? ReplyKind::IdentifierBlock : ReplyKind::NoteBlock);
    }

    // Both builds: the accepted codes, what each says about the channels, and that any other code
    // advances neither the polling nor the task write.
    void identity_acceptedCodesPerBuild_data() {
        QTest::addColumn<bool>("pelagoA");
        QTest::addColumn<quint8>("code");
        QTest::addColumn<int>("sensorConfig"); // 0: not accepted
        QTest::addColumn<bool>("conductivity");
        QTest::addColumn<bool>("salinity");
        QTest::addColumn<QString>("logKey");
        QTest::newRow("B 0x15") << false << quint8(0x15) << 21 << false << false << "sub_canuse_channel1";
        // In the refused rows the two true values are not read from the code: they are what the
        // test set beforehand, and a refused identity must leave them alone.
        QTest::newRow("B 0x0D refused") << false << quint8(0x0D) << 0 << true << true << "";
        QTest::newRow("A 0x0C") << true << quint8(0x0C) << 12 << false << false << "sub_canuse_channel1";
        QTest::newRow("A 0x0D") << true << quint8(0x0D) << 13 << true << false << "sub_canuse_channel2";
        QTest::newRow("A 0x0E") << true << quint8(0x0E) << 14 << true << true << "sub_canuse_channel3";
        // 0x0F has salinity without conductivity, yet it logs the same text as 0x0E, which has
        // both. The log key alone therefore does not tell which channels exist.
        QTest::newRow("A 0x0F") << true << quint8(0x0F) << 15 << false << true << "sub_canuse_channel3";
        QTest::newRow("A 0x13") << true << quint8(0x13) << 19 << false << false << "sub_canuse_channel1";
        // Build B accepts this same code above, so the list of codes must be taken from the build
        // profile.
        QTest::newRow("A 0x15 refused") << true << quint8(0x15) << 0 << true << true << "";
    }
    void identity_acceptedCodesPerBuild() {
        QFETCH(bool, pelagoA);
        QFETCH(quint8, code);
        QFETCH(int, sensorConfig);
        QFETCH(bool, conductivity);
        QFETCH(bool, salinity);
        QFETCH(QString, logKey);
        LinkRig rig(pelagoA ? BuildProfile::pelagoA() : BuildProfile::pelagoB());
        // All channels start ticked, so that a missing sensor has to clear its tick as well as its
        // availability.
        rig.task.channels = {true, true, true, true};
        QSignalSpy acks(&rig.processor, &LoggerReplyProcessor::writeAcknowledged);
        // The code is byte 6 of the frame. Six bytes before it, one after it and the CRC make the
        // ten bytes that the matcher needs for an identity.
        rig.processor.process(wire::logger(hex("FA3000000000") + char(code) + hex("00")),
                              Pending{command::identify()});
        const bool accepted = sensorConfig != 0;
        QCOMPARE(rig.instrument.sensorConfig(), sensorConfig);
        // The matcher sees only an identity of the right length; the processor then reports it as
        // foreign if the build does not accept the code.
        QCOMPARE(rig.lastKind(), accepted ? ReplyKind::Identity : ReplyKind::ForeignIdentity);
        // An accepted identity also counts as a write acknowledgement, so a task write that waits
        // for one can go on.
        QCOMPARE(acks.count(), accepted ? 1 : 0);
        QCOMPARE(rig.task.conductivityAvailable, conductivity);
        QCOMPARE(rig.task.salinityAvailable, salinity);
        QCOMPARE(rig.task.channels.conductivity, conductivity);
        QCOMPARE(rig.task.channels.salinity, salinity);
        QCOMPARE(rig.journal.lines(),
                 accepted ? QStringList{rig.language.text("SUB", logKey)} : QStringList());
        if (accepted) QCOMPARE(rig.instrument.modelText(), rig.language.text("MAIN", "machine_name"));
    }

    void channels_tickRecordedChannels_data() {
        QTest::addColumn<bool>("pelagoA");
        QTest::addColumn<quint8>("bits");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QList<bool>>("ticked"); // pressure, temperature, conductivity, salinity
        // Bit 0x02 is pressure, 0x04 conductivity, 0x08 salinity and 0x10 temperature. 0x12 is
        // thus pressure and temperature, logged as 2 and 5: each digit is the bit's position plus
        // one, so temperature comes last in the log although it is second in the list of ticks.
        QTest::newRow("B pressure and temperature")
            << false << quint8(0x12) << "2  5" << QList<bool>{true, true, false, false};
        QTest::newRow("B ignores conductivity bits")
            << false << quint8(0x1E) << "2  5" << QList<bool>{true, true, false, false};
        QTest::newRow("A all four") << true << quint8(0x1E) << "2  3  4  5"
                                    << QList<bool>{true, true, true, true};
        // Two spaces stand before each channel number other than the 2 of pressure. Without
        // pressure the suffix therefore begins with spaces, and they must be kept for the journal
        // line to match.
        QTest::newRow("A temperature and salinity")
            << true << quint8(0x18) << "  4  5" << QList<bool>{false, true, false, true};
    }
    void channels_tickRecordedChannels() {
        QFETCH(bool, pelagoA);
        QFETCH(quint8, bits);
        QFETCH(QString, suffix);
        QFETCH(QList<bool>, ticked);
        LinkRig rig(pelagoA ? BuildProfile::pelagoA() : BuildProfile::pelagoB());
        // Every channel is ticked first, so a channel that is not recorded, or that build B does
        // not know, must be cleared and not just skipped.
        rig.task.channels = {true, true, true, true};
        rig.processor.process(paramReply(0x5C, QByteArray(1, '\0') + char(bits) + hex("00125B")),
                              Pending{command::readChannels()});
        const auto& c = rig.task.channels;
        // The extra parentheses keep the commas of the list from being read as separate macro
        // arguments.
        QCOMPARE((QList<bool>{c.pressure, c.temperature, c.conductivity, c.salinity}), ticked);
        QCOMPARE(rig.journal.lines(), QStringList{rig.sub("sub_rec_channel_now") + ' ' + suffix});
        QCOMPARE(rig.lastKind(), ReplyKind::Channels);
    }

    void taskReadBack_fillsEveryCopy() {
        LinkRig rig;
        rig.processor.process(paramReply(0x5C, wire::be32(1288) + '\0'), Pending{command::readInterval()});
        // One reply carries three values: 512 and 900 as two-byte numbers and 12 as a single byte.
        // Each goes to several work modes, since the reply does not say which mode will use it.
        rig.processor.process(paramReply(0x5C, wire::be16(512) + wire::be16(900) + char(12)),
                              Pending{command::readTiming()});
        // The work mode is the position of the set bit in the second value byte: 0x80 is bit 7, so
        // mode 7. The next byte is a code that serves both as sample rate and as event channel,
        // and both meanings are stored.
        rig.processor.process(paramReply(0x5C, hex("0080020000")), Pending{command::readWorkMode()});
        const QDateTime start(QDate(2024, 7, 1), QTime(8, 30, 0));
        rig.processor.process(paramReply(0x5C, wire::be32(quint32(secondsSince2000(start))) + '\0'),
                              Pending{command::readStartTime()});
        QCOMPARE(rig.matched, (QList<ReplyKind>{ReplyKind::IntervalReadBack, ReplyKind::TimingReadBack,
                                                ReplyKind::WorkModeReadBack, ReplyKind::StartTimeReadBack}));

        QCOMPARE(rig.task.interval.recordInterval, "1288");
        QCOMPARE(rig.task.burst.pauseSeconds, "1288");
        QCOMPARE(rig.task.event.eventInterval, "512");
        QCOMPARE(rig.task.threshold.eventInterval, "512");
        QCOMPARE(rig.task.burst.burstSeconds, "512");
        QCOMPARE(rig.task.average.recordInterval, "900");
        QCOMPARE(rig.task.event.recordInterval, "900");
        QCOMPARE(rig.task.threshold.recordInterval, "900");
        QCOMPARE(rig.task.average.averageCount, "12");
        QCOMPARE(rig.task.threshold.averageCount, "12");
        QCOMPARE(rig.task.workMode, 7);
        QCOMPARE(rig.task.burst.sampleRate, 1); // code 2: 4 Hz
        QCOMPARE(rig.task.continuous.sampleRate, 1);
        QCOMPARE(rig.task.event.eventChannel, 0); // code 2 also means the pressure channel
        QCOMPARE(rig.task.startDate, start.date());
        QCOMPARE(rig.task.startTime, start.time());
    }

    void taskReadBack_stopTimeAndThresholds() {
        LinkRig rig;
        QSignalSpy modeReadBack(&rig.task, &RecordingTask::workModeReadBack);
        // 0x04 has bit 2 set, which gives mode 2, and the signal tells listeners once that the
        // mode was read back.
        rig.processor.process(paramReply(0x5C, hex("0004100000")), Pending{command::readWorkMode()});
        QCOMPARE(modeReadBack.count(), 1);
        QCOMPARE(rig.task.workMode, 2);
        QCOMPARE(rig.task.threshold.eventChannel, 1); // code 16: temperature

        // The stop is switched on first, because a stop time of zero means no stop and must switch
        // it off.
        rig.task.stopEnabled = true;
        rig.processor.process(paramReply(0x5C, QByteArray(5, '\0')), Pending{command::readStopTime()});
        QVERIFY(!rig.task.stopEnabled);

        // Temperature thresholds come back as they are; pressure ones in hundreds of kPa.
        rig.processor.process(wire::logger(hex("FA1E") + hex("41480000")),
                              Pending{command::readVar(FloatSlot::Var1)});
        QCOMPARE(rig.task.event.var1, "12.500");
        rig.task.event.eventChannel = 0;
        // 40200000 is 2.5, and with the channel now set to pressure it is multiplied by 100 to
        // give 250.000.
        rig.processor.process(wire::logger(hex("FA1E") + hex("40200000")),
                              Pending{command::readVar(FloatSlot::Var2)});
        QCOMPARE(rig.task.event.var2, "250.000");
        QCOMPARE(rig.matched, (QList<ReplyKind>{ReplyKind::WorkModeReadBack, ReplyKind::StopTimeReadBack,
                                                ReplyKind::Var1ReadBack, ReplyKind::Var2ReadBack}));
    }

    void maxPressure_andWorkCount() {
        LinkRig rig;
        // 42C80000 is 100.0 and is shown as 100.00 kPa: the maximum pressure is not scaled by 100
        // as the pressure thresholds are. The second number is the time of the maximum.
        rig.processor.process(wire::logger(hex("FAEF") + hex("42C80000") + wire::be32(100)),
                              Pending{command::readMaxPressure()});
        QCOMPARE(rig.instrument.maxPressureText(), "100.00kPa@" + timeText(100));
        rig.processor.process(paramReply(0x5C, wire::be32(77) + '\0'), Pending{command::readWorkCount()});
        QCOMPARE(rig.matched, (QList<ReplyKind>{ReplyKind::MaxPressure, ReplyKind::WorkCount}));
    }

    void writeAcknowledgements_byLastCommand() {
        LinkRig rig;
        QSignalSpy acks(&rig.processor, &LoggerReplyProcessor::writeAcknowledged);
        QSignalSpy chunks(&rig.processor, &LoggerReplyProcessor::writeChunkAcknowledged);
        // The three acknowledgements are alike five bytes long; the last command decides which
        // write each one confirms.
        const QByteArray ack = wire::logger("FA5D00");
        rig.processor.process(ack, Pending{command::stopRecording()});
        rig.processor.process(wire::logger("FA1F00"), Pending{command::writeVar(FloatSlot::Var1, 1.0f)});
        rig.processor.process(wire::logger("FA2400"),
                              Pending{command::writeInfoBlockFrames(InfoBlock::Note, 0, "A")[0]});
        // The parameter and the float write are each finished by one acknowledgement. A text block
        // is sent as a list of frames, so its acknowledgement only confirms one piece and is
        // counted by the other signal.
        QCOMPARE(acks.count(), 2);
        QCOMPARE(chunks.count(), 1);
    }
};

QTEST_GUILESS_MAIN(ReplyProcessingTest)
#include "test_reply_processing.moc"
