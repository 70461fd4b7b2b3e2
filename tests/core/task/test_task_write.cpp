// Writing the recording task: the frame of every parameter, the chunked page writes, a whole write
// against the in-process virtual logger read back again, and the ways a write ends unfinished.
#include "lang/language_table.h"
#include "session/session.h"
#include "session_rig.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/journal.h"
#include "simulated_transport.h"
#include "task/task_file.h"
#include "task/task_frames.h"
#include "task/task_write.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;
using namespace pelago::test;

namespace {

// The rig, the write and the virtual logger share this moment, so frames, journal lines and logger
// state come out the same on each run.
const QDateTime kNow(QDate(2026, 12, 16), QTime(10, 0, 0));

using FrameOf = std::function<QByteArray(RecordingTask&)>;

// The expected bytes in the tables are written without the checksum, so it is taken off before a
// comparison.
QByteArray payload(const QByteArray& frame) {
    return frame.chopped(2); // the CRC
}

// fromHex skips the blanks, which lets the expected frames be grouped by field.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

const BuildProfile& profileNamed(const QString& name) {
    // A name other than "A" gives profile B; the tables pass no others than these two.
    return name == QLatin1String("A") ? BuildProfile::pelagoA() : BuildProfile::pelagoB();
}

// The options start out fit for build B, and build A overrides three of them. The sensor code has
// to suit the profile: foreignSensorCode_identifyRepeats pairs them wrongly on purpose and the
// write stays at its first step.
sim::VirtualLoggerOptions loggerFor(const BuildProfile& profile) {
    sim::VirtualLoggerOptions o;
    if (profile.model == LoggerModel::PelagoA) {
        o.logger.sensorCode = 0x0C;
        o.logger.subPagesPerPage = 4;
        o.logger.fastBlockPages = 256;
    }
    o.logger.pcClock = [] { return kNow; };
    return o;
}

// Every parameter frame of a task, in the order the write sends them.
QList<QByteArray> parameterFrames(RecordingTask& task) {
    // Called before the write and again after the read-back, so two tasks are compared by what
    // they put on the wire. kNow matters only to a task that starts now.
    return {task_frames::interval(task),  task_frames::timing(task),
            task_frames::workMode(task),  task_frames::var1(task),
            task_frames::var2(task),      task_frames::circularMemory(task),
            task_frames::channels(task),  task_frames::startMoment(task, kNow),
            task_frames::stopMoment(task)};
}

// A session and the task write on the in-process virtual logger, driven tick by tick.
struct TaskRig : SessionRig {
    // The usual pairing of a profile with its own logger; the second constructor allows a
    // mismatch.
    explicit TaskRig(const BuildProfile& profile) : TaskRig(profile, loggerFor(profile)) {}
    // The base class is built first and supplies the session, language and journal that the write
    // is constructed with.
    TaskRig(const BuildProfile& profile, const sim::VirtualLoggerOptions& options)
        : SessionRig(profile, options, kNow), write(session, language, journal) {
        write.setClock([] { return kNow; });
        // Archives go into the temporary directory, which removes itself with the rig, so runs
        // leave nothing behind and do not see each other's files.
        write.setTaskFileFolder(dir.filePath(QStringLiteral("bakhyr")));
        // The signal also carries a message text, which this slot leaves out. Capturing `this` is
        // fine because the sender is a member and its connections end with it.
        QObject::connect(&write, &TaskWrite::finished, [this](TaskWrite::Outcome o) { outcome = o; });
    }
    // One round of simulated time. The tests count these rounds instead of waiting, so a timeout
    // of 20 seconds takes no real time.
    void tick() {
        session.tick();
        deliver();
    }
    // The bound keeps a write that hangs from hanging the test: the loop ends, `outcome` is still
    // empty and the comparison with Written fails.
    void runWrite(int maxTicks = 10000) {
        write.start();
        for (int i = 0; i < maxTicks && write.isWriting(); ++i)
            tick();
    }
    // Returns the matching frames in sending order and keeps repeats, so its size tells how often
    // a frame was tried.
    QList<QByteArray> writtenStarting(const QByteArray& prefix) const {
        QList<QByteArray> out;
        for (const QByteArray& frame : transport.written())
            if (frame.startsWith(prefix)) out << payload(frame);
        return out;
    }

    // Declared before `write` and therefore destroyed after it, so the archive folder exists as
    // long as the write does.
    QTemporaryDir dir;
    TaskWrite write;
    // Empty until the write has finished, which keeps "not finished" apart from the outcomes.
    std::optional<TaskWrite::Outcome> outcome;
};

// The fields of work mode `mode` (list index), each mode with its own values.
void fillMode(RecordingTask& task, int mode) {
    task.workMode = mode;
    // The first character takes three bytes in UTF-8, so the name also tests the byte handling of
    // the name page.
    task.taskName = QStringLiteral("港 mode %1").arg(mode + 1);
    // Start now would replace the picked moment by the clock, and a start time lost in the
    // read-back would go unnoticed.
    task.startNow = false;
    task.startDate = QDate(2026, 12, 16);
    task.startTime = QTime(10, 30, 0);
    // Stop and clock setting alternate: odd indexes have a stop, even ones set the clock. Modes 1
    // and 2 together thus cover both states of both flags.
    task.stopEnabled = mode % 2 == 1;
    task.stopDate = QDate(2026, 12, 17);
    task.stopTime = QTime(0, 0, 0);
    // Index 0 records pressure alone, index 3 temperature alone and the others both. Index 3
    // matches the temperature channel its threshold uses below.
    task.channels = {mode != 3, mode != 0, false, false};
    task.circularMemory = mode % 3 != 0;
    task.syncClock = mode % 2 == 0;
    switch (mode) {
    case 0:
        task.interval.recordInterval = QStringLiteral("60");
        break;
    case 1:
        // 601 differs from the 600 that an empty interval falls back to, so a lost value cannot
        // pass as a default. It also needs two bytes, 0x0259.
        task.average = {QStringLiteral("601"), QStringLiteral("10")};
        break;
    case 2:
        task.event = {QStringLiteral("30"),  QStringLiteral("120"), QStringLiteral("5"), 0,
                      QStringLiteral("250"), QStringLiteral("500")};
        break;
    case 3:
        // Count and record interval stay empty, so their frame is built from the fallbacks.
        task.threshold = {QStringLiteral("20"), 1, QStringLiteral("12.5"), {}, {}};
        break;
    case 4:
    case 5:
        // The channel follows from the index: 4 gives 0, pressure, and 5 gives 1, temperature.
        task.threshold = {QStringLiteral("20"), mode - 4, QStringLiteral("300"), QStringLiteral("3"),
                          QStringLiteral("300")};
        break;
    case 6:
        task.continuous.sampleRate = 3;
        break;
    case 7:
        task.burst = {1, QStringLiteral("512"), QStringLiteral("1288")};
        break;
    }
}

// Forgets everything the page shows of the task, so that only a read-back can fill it again.
void forget(RecordingTask& task) {
    task.taskName = QStringLiteral("?");
    task.workMode = RecordingTask::kNoChoice;
    task.startDate = {};
    task.startTime = {};
    // A bool has no empty state, so it is flipped: whatever was written, the value is now wrong
    // until the read-back corrects it. circularMemory is handled the same way.
    task.stopEnabled = !task.stopEnabled;
    task.stopDate = {};
    task.stopTime = {};
    task.channels = {};
    task.circularMemory = !task.circularMemory;
    task.interval = {};
    task.average = {};
    task.event = {};
    task.threshold = {};
    task.continuous = {};
    task.burst = {};
}

} // namespace

// Makes the frame builder usable as a column type, so a row can hold the code that sets up its
// task.
Q_DECLARE_METATYPE(FrameOf)

class TestTaskWrite : public QObject {
    Q_OBJECT

  private slots:
    void frames_byteExact_data();
    void frames_byteExact();
    void utf8Cut_wholeCharacters_data();
    void utf8Cut_wholeCharacters();
    void namePage_writtenInChunks_data();
    void namePage_writtenInChunks();
    void fullWrite_readBackEqualsWritten_data();
    void fullWrite_readBackEqualsWritten();
    void foreignSensorCode_identifyRepeats();
    void silentLogger_givesUpAfterTwentySeconds();
    void endedFromOutside_data();
    void endedFromOutside();
};

void TestTaskWrite::frames_byteExact_data() {
    QTest::addColumn<FrameOf>("frameOf");
    QTest::addColumn<QByteArray>("expected"); // without the CRC

    // The interval goes out as four bytes, high byte first: 60 is 0000003C.
    QTest::newRow("103 mode 1, 60 s") << FrameOf([](RecordingTask& t) {
        t.workMode = 0;
        t.interval.recordInterval = QStringLiteral("60");
        return task_frames::interval(t);
    }) << hex("FA5D09 0000003C 00");
    QTest::newRow("103 empty interval: 600") << FrameOf([](RecordingTask& t) {
        t.workMode = 0;
        t.interval.recordInterval.clear();
        return task_frames::interval(t);
    }) << hex("FA5D09 00000258 00");
    // In mode 8 the interval frame carries the pause: 1288 is 0x508. Left unreadable, as in the
    // next row, it falls back to 3000 and not to the 600 of mode 1.
    QTest::newRow("103 mode 8 pause 1288") << FrameOf([](RecordingTask& t) {
        t.workMode = 7;
        t.burst.pauseSeconds = QStringLiteral("1288");
        return task_frames::interval(t);
    }) << hex("FA5D09 00000508 00");
    QTest::newRow("103 mode 8 unreadable pause: 3000") << FrameOf([](RecordingTask& t) {
        t.workMode = 7;
        t.burst.pauseSeconds = QStringLiteral("x");
        return task_frames::interval(t);
    }) << hex("FA5D09 00000BB8 00");
    // Two bytes of event interval, two of record interval and one of count. Mode 8 puts the burst
    // in the first place, 512 being 0x0200; 600 and 60 stand in for the rest.
    QTest::newRow("104 mode 8 burst 512, defaults") << FrameOf([](RecordingTask& t) {
        t.workMode = 7;
        t.burst.burstSeconds = QStringLiteral("512");
        return task_frames::timing(t);
    }) << hex("FA5D06 0200 0258 3C");
    // Mode 2 has a single interval, which fills both places: 601 is 0x0259.
    QTest::newRow("104 mode 2") << FrameOf([](RecordingTask& t) {
        t.workMode = 1;
        t.average = {QStringLiteral("601"), QStringLiteral("10")};
        return task_frames::timing(t);
    }) << hex("FA5D06 0259 0259 0A");
    // 65566 keeps its low 16 bits, 0x001E or 30, and 261 its low 8 bits, 5. The builder cuts;
    // refusing such values is left to the validation.
    QTest::newRow("104 mode 3, low bits only") << FrameOf([](RecordingTask& t) {
        t.workMode = 2;
        t.event.eventInterval = QStringLiteral("65566"); // 0x1001E
        t.event.recordInterval = QStringLiteral("120");
        t.event.averageCount = QStringLiteral("261"); // 0x105
        return task_frames::timing(t);
    }) << hex("FA5D06 001E 0078 05");
    // A task file of another mode leaves 0 in the counts: sent as 0, not as the unreadable default.
    QTest::newRow("104 mode 2 count 0") << FrameOf([](RecordingTask& t) {
        t.workMode = 1;
        t.average = {QStringLiteral("30"), QStringLiteral("0")};
        return task_frames::timing(t);
    }) << hex("FA5D06 001E 001E 00");
    // Tells the places in the threshold group apart: 20 is the event interval, 300 the record
    // interval (0x012C) and 3 the count.
    QTest::newRow("104 mode 5") << FrameOf([](RecordingTask& t) {
        t.workMode = 4;
        t.threshold = {QStringLiteral("20"), 0, {}, QStringLiteral("3"), QStringLiteral("300")};
        return task_frames::timing(t);
    }) << hex("FA5D06 0014 012C 03");
    // The mode travels as one bit, 1 shifted left by the index: 7 gives 0x80. The byte after it is
    // the rate index plus one, so 4 Hz is 02.
    QTest::newRow("105 mode 8 at 4 Hz") << FrameOf([](RecordingTask& t) {
        t.workMode = 7;
        t.burst.sampleRate = 1;
        return task_frames::workMode(t);
    }) << hex("FA5D07 00 80 02 0000");
    QTest::newRow("105 mode 7 at 16 Hz") << FrameOf([](RecordingTask& t) {
        t.workMode = 6;
        t.continuous.sampleRate = 3;
        return task_frames::workMode(t);
    }) << hex("FA5D07 00 40 04 0000");
    QTest::newRow("105 mode 7 at 2 Hz") << FrameOf([](RecordingTask& t) {
        t.workMode = 6;
        t.continuous.sampleRate = 0;
        return task_frames::workMode(t);
    }) << hex("FA5D07 00 40 01 0000");
    // Without a selection the byte is the same 04 that index 3 gives, not 0.
    QTest::newRow("105 mode 7 without a rate: 16 Hz") << FrameOf([](RecordingTask& t) {
        t.workMode = 6;
        return task_frames::workMode(t);
    }) << hex("FA5D07 00 40 04 0000");
    // In the modes with an event channel the byte after the mode bit names that channel, 0x10 for
    // temperature and 0x02 for pressure.
    QTest::newRow("105 mode 4 on temperature") << FrameOf([](RecordingTask& t) {
        t.workMode = 3;
        t.threshold.eventChannel = 1;
        return task_frames::workMode(t);
    }) << hex("FA5D07 00 08 10 0000");
    QTest::newRow("105 mode 3 on pressure") << FrameOf([](RecordingTask& t) {
        t.workMode = 2;
        t.event.eventChannel = 0;
        t.threshold.eventChannel = 1; // not mode 3's group
        return task_frames::workMode(t);
    }) << hex("FA5D07 00 04 02 0000");
    // Pressure is entered in kPa and divided by 100: 250 becomes 2.5, which is 40200000 as a
    // float. Temperature in the next row goes out undivided.
    QTest::newRow("106 mode 3 pressure 250 kPa") << FrameOf([](RecordingTask& t) {
        t.workMode = 2;
        t.event.eventChannel = 0;
        t.event.var1 = QStringLiteral("250");
        return task_frames::var1(t);
    }) << hex("FA1F60 40200000");
    QTest::newRow("106 mode 3 temperature 12.5") << FrameOf([](RecordingTask& t) {
        t.workMode = 2;
        t.event.eventChannel = 1;
        t.event.var1 = QStringLiteral("12.5");
        return task_frames::var1(t);
    }) << hex("FA1F60 41480000");
    // When the threshold reads as a number, the 999 in the event group has no effect.
    QTest::newRow("106 mode 5 threshold replaces") << FrameOf([](RecordingTask& t) {
        t.workMode = 4;
        t.event.var1 = QStringLiteral("999");
        t.threshold.eventChannel = 0;
        t.threshold.var1 = QStringLiteral("250");
        return task_frames::var1(t);
    }) << hex("FA1F60 40200000");
    // A threshold value that does not read leaves the event group's, scaled for each group's channel.
    QTest::newRow("106 mode 5 unreadable threshold: divided twice") << FrameOf([](RecordingTask& t) {
        t.workMode = 4;
        t.event.eventChannel = 0;
        t.event.var1 = QStringLiteral("250");
        t.threshold.eventChannel = 0;
        t.threshold.var1 = QStringLiteral("-");
        return task_frames::var1(t);
    }) << hex("FA1F60 3CCCCCCD");
    // The same fallback with temperature as the threshold channel: the second division does not
    // take place and 2.5 remains.
    QTest::newRow("106 mode 6 temperature threshold unreadable") << FrameOf([](RecordingTask& t) {
        t.workMode = 5;
        t.event.eventChannel = 0;
        t.event.var1 = QStringLiteral("250");
        t.threshold.eventChannel = 1;
        t.threshold.var1 = QString();
        return task_frames::var1(t);
    }) << hex("FA1F60 40200000");
    QTest::newRow("107 mode 3 pressure 500 kPa") << FrameOf([](RecordingTask& t) {
        t.workMode = 2;
        t.event.eventChannel = 0;
        t.event.var2 = QStringLiteral("500");
        return task_frames::var2(t);
    }) << hex("FA1F61 40A00000");
    QTest::newRow("108 circular") << FrameOf([](RecordingTask& t) {
        t.circularMemory = true;
        return task_frames::circularMemory(t);
    }) << hex("FA5D01 01 00000000");
    QTest::newRow("108 not circular") << FrameOf([](RecordingTask& t) {
        t.circularMemory = false;
        return task_frames::circularMemory(t);
    }) << hex("FA5D01 00 00000000");
    // 0x12 joins the channel bits 0x02 for pressure and 0x10 for temperature; with all four
    // channels set the byte is 0x1E.
    QTest::newRow("109 pressure and temperature") << FrameOf([](RecordingTask& t) {
        t.channels = {true, true, false, false};
        return task_frames::channels(t);
    }) << hex("FA5D08 00 12 00 12 5B");
    QTest::newRow("109 all four") << FrameOf([](RecordingTask& t) {
        t.channels = {true, true, true, true};
        return task_frames::channels(t);
    }) << hex("FA5D08 00 1E 00 12 5B");
    // Moments are seconds since 2000-01-01. 10:30 on this date is 9846 days and 37800 seconds,
    // together 850732200 or 0x32B524A8.
    QTest::newRow("111 the pickers") << FrameOf([](RecordingTask& t) {
        t.startDate = QDate(2026, 12, 16);
        t.startTime = QTime(10, 30, 0);
        return task_frames::startMoment(t, kNow);
    }) << hex("FA5D04 32B524A8 00");
    // The pickers say 10:30 but are ignored: kNow plus 5 seconds is 10:00:05, which gives
    // 0x32B51DA5.
    QTest::newRow("111 start now: 5 s ahead") << FrameOf([](RecordingTask& t) {
        t.startNow = true;
        t.startDate = QDate(2026, 12, 16);
        t.startTime = QTime(10, 30, 0);
        return task_frames::startMoment(t, kNow);
    }) << hex("FA5D04 32B51DA5 00");
    QTest::newRow("112 stop moment") << FrameOf([](RecordingTask& t) {
        t.stopEnabled = true;
        t.stopDate = QDate(2026, 12, 17);
        t.stopTime = QTime(0, 0, 0);
        return task_frames::stopMoment(t);
    }) << hex("FA5D0A 32B5E280 00");
    // The date is still filled in, but with the stop switched off the moment goes out as 0.
    QTest::newRow("112 no stop") << FrameOf([](RecordingTask& t) {
        t.stopEnabled = false;
        t.stopDate = QDate(2026, 12, 17);
        return task_frames::stopMoment(t);
    }) << hex("FA5D0A 00000000 00");
}

void TestTaskWrite::frames_byteExact() {
    QFETCH(FrameOf, frameOf);
    QFETCH(QByteArray, expected);
    RecordingTask task;
    const QByteArray frame = frameOf(task);
    // Compared as spaced hex text, so that a failure prints bytes that can be read side by side.
    QCOMPARE(payload(frame).toHex(' '), expected.toHex(' '));
    QCOMPARE(frame.size(), expected.size() + 2);
}

void TestTaskWrite::utf8Cut_wholeCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("kept");
    QTest::newRow("fits") << QStringLiteral("abc") << 3 << QStringLiteral("abc");
    // The text has three bytes, and a cut at 2 would fall inside the second character, so that
    // character is dropped whole and one byte is left.
    QTest::newRow("two-byte character split") << QStringLiteral("aé") << 2 << QStringLiteral("a");
    QTest::newRow("three-byte character split") << QStringLiteral("水水") << 5 << QStringLiteral("水");
    // The emoji is two QChars but four bytes of UTF-8. One byte for the "a" leaves room for three,
    // so it has to go entirely.
    QTest::newRow("four-byte character split") << QStringLiteral("a😀") << 4 << QStringLiteral("a");
    QTest::newRow("exact end of a character") << QStringLiteral("水水") << 6 << QStringLiteral("水水");
}

void TestTaskWrite::utf8Cut_wholeCharacters() {
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, kept);
    QCOMPARE(task_frames::utf8Cut(text, maxBytes), kept.toUtf8());
}

void TestTaskWrite::namePage_writtenInChunks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<QByteArray>>("chunks");
    // After the page number 7FF9 come the offset, the length 2 and two bytes of name. The write
    // goes on past the end of the name and fills with FF up to offset 4.
    QTest::newRow("AB") << QStringLiteral("AB")
                        << QList<QByteArray>{hex("FA24 7FF9 00 02 4142"), hex("FA24 7FF9 02 02 FFFF"),
                                             hex("FA24 7FF9 04 02 FFFF")};
    // The odd third byte, 43, shares its chunk with one FF.
    QTest::newRow("ABC") << QStringLiteral("ABC")
                         << QList<QByteArray>{hex("FA24 7FF9 00 02 4142"), hex("FA24 7FF9 02 02 43FF"),
                                              hex("FA24 7FF9 04 02 FFFF")};
    // One character of three bytes, E6 B8 AF, is spread over two chunks, so chunks are cut by
    // bytes and not by characters.
    QTest::newRow("UTF-8") << QStringLiteral("港")
                           << QList<QByteArray>{hex("FA24 7FF9 00 02 E6B8"), hex("FA24 7FF9 02 02 AFFF"),
                                                hex("FA24 7FF9 04 02 FFFF")};
    // An empty name sends no chunk at all instead of a page full of FF.
    QTest::newRow("no name: no page write") << QString() << QList<QByteArray>{};
}

void TestTaskWrite::namePage_writtenInChunks() {
    QFETCH(QString, name);
    QFETCH(QList<QByteArray>, chunks);
    TaskRig rig(BuildProfile::pelagoB());
    rig.connect();
    fillMode(rig.session.task(), 0);
    rig.session.task().taskName = name;
    rig.runWrite();
    QCOMPARE(rig.outcome, TaskWrite::Outcome::Written);
    QCOMPARE(rig.writtenStarting(hex("FA247FF9")), chunks);
    if (!name.isEmpty())
        QCOMPARE(sim::LoggerModel::infoText(rig.logger.model().infoPage(0xF9)), name.toUtf8());
}

void TestTaskWrite::fullWrite_readBackEqualsWritten_data() {
    QTest::addColumn<QString>("build");
    QTest::addColumn<int>("mode");
    for (const char* build : {"A", "B"})
        for (int mode = 0; mode < RecordingTask::kModeCount; ++mode)
            QTest::addRow("%s mode %d", build, mode + 1) << QString::fromLatin1(build) << mode;
}

void TestTaskWrite::fullWrite_readBackEqualsWritten() {
    QFETCH(QString, build);
    QFETCH(int, mode);
    TaskRig rig(profileNamed(build));
    rig.connect();
    RecordingTask& task = rig.session.task();
    // Has to hold after connecting, or the stop moment of the odd indexes could not take part in
    // the comparison.
    QVERIFY(task.stopAvailable);
    fillMode(task, mode);
    // Taken now, because the task is wiped before the read-back and the expected bytes could not
    // be built afterwards.
    const QList<QByteArray> written = parameterFrames(task);
    const QString name = task.taskName;
    QList<int> progress;
    connect(&rig.write, &TaskWrite::progressChanged, [&progress](int percent) {
        // Repeats of the same percentage are folded together, so the list shows the steps of the
        // write and not how many ticks they took.
        if (progress.isEmpty() || progress.last() != percent) progress << percent;
    });

    rig.runWrite();
    QCOMPARE(rig.outcome, TaskWrite::Outcome::Written);
    QVERIFY(rig.journal.lines().contains(
        rig.language.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_user_writesettom")) +
        QStringLiteral("(2026-12-16 10:00:00).")));
    QList<int> expectedProgress{0, 10, 15, 22, 33, 37, 41, 45, 50, 53, 60, 63, 65, 68, 79, 85, 96, 100};
    // 63 percent belongs to setting the logger's clock, a step the odd indexes leave out.
    if (!task.syncClock) expectedProgress.removeOne(63);
    QCOMPARE(progress, expectedProgress);
    // The archive holds the task as written.
    RecordingTask archived;
    QVERIFY(task_file::load(rig.write.taskFilePath(), archived));
    QCOMPARE(archived.taskName, name);
    QCOMPARE(archived.workMode, mode);
    // The read-back of the work state follows the write: the logger waits for its start moment.
    rig.runExchanges();
    // Looked at on both sides: in the logger model itself and in what the session has read from
    // it.
    QCOMPARE(rig.logger.model().workStateBits(), quint8(0x20));
    QCOMPARE(int(rig.session.instrument().workStateBits()), 0x20);

    // From here on a field can match again only if the connection sequence has fetched it from the
    // logger.
    forget(task);
    rig.session.startConnectionSequence();
    rig.runExchanges();
    QCOMPARE(task.taskName, name);
    QCOMPARE(task.workMode, mode);
    // Frames are compared, not fields, since different texts may mean the same on the wire: an
    // empty interval and "600" both send 0x258.
    const QList<QByteArray> readBack = parameterFrames(task);
    for (qsizetype i = 0; i < written.size(); ++i)
        QCOMPARE(readBack.at(i).toHex(' '), written.at(i).toHex(' '));
}

void TestTaskWrite::foreignSensorCode_identifyRepeats() {
    // The other build's logger answers the identity with a code this build does not handle.
    TaskRig rig(BuildProfile::pelagoA(), loggerFor(BuildProfile::pelagoB()));
    // Opens the port directly instead of using connect(), as the identity answer of this logger
    // does not suit the profile.
    QVERIFY(rig.transport.open(QStringLiteral("/dev/ttySIM0")));
    rig.write.start();
    for (int i = 0; i < 30; ++i)
        rig.tick();
    QCOMPARE(rig.write.step(), int(TaskWrite::kIdentify));
    QCOMPARE(rig.writtenStarting(hex("FA30")).size(), 5); // every sixth tick
}

void TestTaskWrite::silentLogger_givesUpAfterTwentySeconds() {
    TaskRig rig(BuildProfile::pelagoB());
    rig.connect();
    fillMode(rig.session.task(), 0);
    const QByteArray timing = hex("FA5D06");
    // The logger ignores the timing frame alone. The steps before it succeed, so the write is well
    // under way when it gets stuck.
    rig.transport.setSilentFor([&timing](const QByteArray& command) { return command.startsWith(timing); });
    QSignalSpy finished(&rig.write, &TaskWrite::finished);
    rig.write.start();
    // Runs up to the first timing frame, which makes that tick the zero point for the counts
    // below.
    for (int i = 0; i < 1000 && rig.writtenStarting(timing).isEmpty(); ++i)
        rig.tick();
    QCOMPARE(rig.writtenStarting(timing).size(), 1);

    // 20 s of 80 ms ticks after the first try: the frame went out every sixth tick meanwhile.
    for (int i = 1; i < TaskWrite::kGiveUpTicks; ++i)
        rig.tick();
    QVERIFY(rig.write.isWriting());
    // 249 ticks have passed since the first try. 249 divided by 6 gives 41 repeats, which with the
    // first try makes 42.
    QCOMPARE(rig.writtenStarting(timing).size(), 42);
    // The tick that completes kGiveUpTicks ends the write. The next repeat would have been due at
    // tick 252, so the count stays at 42 below.
    rig.tick();
    QVERIFY(!rig.write.isWriting());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<TaskWrite::Outcome>(), TaskWrite::Outcome::TimedOut);
    QCOMPARE(finished.at(0).at(1).toString(),
             QStringLiteral("任务未完整写入。仪器可能已停止记录，请重新写入任务。"));
    QCOMPARE(rig.writtenStarting(timing).size(), 42);
    QVERIFY(!rig.logger.model().isRunning()); // left stopped, as the message says
}

void TestTaskWrite::endedFromOutside_data() {
    QTest::addColumn<bool>("unplug");
    QTest::addColumn<TaskWrite::Outcome>("outcome");
    QTest::newRow("cancel") << false << TaskWrite::Outcome::Cancelled;
    QTest::newRow("port lost") << true << TaskWrite::Outcome::PortLost;
}

void TestTaskWrite::endedFromOutside() {
    QFETCH(bool, unplug);
    QFETCH(TaskWrite::Outcome, outcome);
    TaskRig rig(BuildProfile::pelagoB());
    rig.connect();
    fillMode(rig.session.task(), 7);
    rig.write.start();
    // Stops as soon as the write has reached the var1 step, in the middle of the parameters. The
    // bound guards against a write that does not get there.
    for (int i = 0; i < 1000 && rig.write.step() < TaskWrite::kVar1; ++i)
        rig.tick();
    // Marks the end of what was sent before the interruption; frames from this index on are judged
    // separately.
    const qsizetype sent = rig.transport.written().size();
    if (unplug)
        rig.transport.unplug();
    else
        rig.write.cancel();
    QCOMPARE(rig.outcome, outcome);
    QVERIFY(!rig.write.isWriting());
    // 50 ticks cover eight repeat periods of six ticks, time enough for a leftover repeat to show
    // itself.
    for (int i = 0; i < 50; ++i)
        rig.tick();
    // Nothing of the write goes out any more.
    QVERIFY(rig.writtenStarting(hex("FA1F")).size() <= 1);
    // Both var frames, FA1F60 and FA1F61, share this prefix, so neither a repeat of the first nor
    // a move on to the second would slip by.
    for (qsizetype i = sent; i < rig.transport.written().size(); ++i)
        QVERIFY(!rig.transport.written().at(i).startsWith(hex("FA1F")));
    // An unfinished write leaves no archive path, so a task that did not reach the logger is not
    // offered as written.
    QVERIFY(rig.write.taskFilePath().isEmpty());
}

QTEST_GUILESS_MAIN(TestTaskWrite)
#include "test_task_write.moc"
