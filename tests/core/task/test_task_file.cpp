// The task file: its byte layout, the refusal of damaged files, loading back and safe naming.
#include "task/task_file.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pelago;

namespace {

// A fixed writing time makes the encoded bytes and the file names repeatable. As a name it becomes
// 20261216100000.
const QDateTime kWrittenAt(QDate(2026, 12, 16), QTime(10, 0, 0));

// Returns an empty array if the file can't be opened, so a missing file shows up as a wrong size
// in the layout test and as a refused decode in the next.
QByteArray golden() {
    QFile file(QStringLiteral(PELAGO_TASK_TEST_DATA "/event_task.tsk"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mode 3 task the golden file holds.
void fillEventTask(RecordingTask& task) {
    task.taskName = QStringLiteral("港口 Harbour");
    task.startDate = QDate(2026, 12, 16);
    task.startTime = QTime(10, 30, 0);
    task.stopEnabled = true;
    task.stopDate = QDate(2026, 12, 17);
    task.stopTime = QTime(0, 0, 0);
    task.workMode = 2;
    task.event.eventInterval = QStringLiteral("30");
    task.event.recordInterval = QStringLiteral("120");
    task.event.averageCount = QStringLiteral("5");
    task.event.eventChannel = 0;
    task.event.var1 = QStringLiteral("250");
    task.event.var2 = QStringLiteral("500");
    task.channels.pressure = true;
    task.channels.temperature = true;
    task.channels.conductivity = true; // not part of the file
}

} // namespace

// Holds no shared members: each test builds its own tasks and folders, so the slots don't depend
// on their order.
class TestTaskFile : public QObject {
    Q_OBJECT

  private slots:
    void encode_matchesGoldenLayout();
    void decode_goldenRestoresEveryField();
    void decode_changedByteRefused_data();
    void decode_changedByteRefused();
    void modeSlots_onlyTheModesFields_data();
    void modeSlots_onlyTheModesFields();
    void averageTask_intervalFillsEveryMode();
    void names_keptWholeCharacters_data();
    void names_keptWholeCharacters();
    void write_sameSecondGetsDistinctNames();
    void load_refusedFileLeavesTaskAlone();
};

void TestTaskFile::encode_matchesGoldenLayout() {
    RecordingTask task;
    fillEventTask(task);
    const QByteArray expected = golden();
    // Compared first, so that a missing or cut golden file is reported as such and not as a long
    // byte difference.
    QCOMPARE(expected.size(), task_file::kBytes);
    // Hex with spaces makes a failing comparison readable byte by byte.
    QCOMPARE(task_file::encode(task, kWrittenAt, QStringLiteral("0212345678")).toHex(' '),
             expected.toHex(' '));
}

void TestTaskFile::decode_goldenRestoresEveryField() {
    RecordingTask task;
    QVERIFY(task_file::decode(golden(), task));
    QCOMPARE(task.taskName, QStringLiteral("港口 Harbour"));
    QCOMPARE(QDateTime(task.startDate, task.startTime), QDateTime(QDate(2026, 12, 16), QTime(10, 30)));
    QCOMPARE(QDateTime(task.stopDate, task.stopTime), QDateTime(QDate(2026, 12, 17), QTime(0, 0)));
    QVERIFY(task.stopEnabled);
    QVERIFY(!task.startNow);
    QCOMPARE(task.workMode, 2);
    // The file has a single slot for the record interval, and loading copies it to the four groups
    // that use one. Switching the mode after loading therefore still shows 120. The count is
    // spread over its three groups in the same way.
    for (const QString* field : {&task.interval.recordInterval, &task.average.recordInterval,
                                 &task.event.recordInterval, &task.threshold.recordInterval})
        QCOMPARE(*field, QStringLiteral("120"));
    for (const QString* field :
         {&task.average.averageCount, &task.event.averageCount, &task.threshold.averageCount})
        QCOMPARE(*field, QStringLiteral("5"));
    QCOMPARE(task.event.eventInterval, QStringLiteral("30"));
    // The event interval, first variable and channel also reach the threshold group, although the
    // file was written from a mode 3 task.
    QCOMPARE(task.threshold.eventInterval, QStringLiteral("30"));
    QCOMPARE(task.event.var1, QStringLiteral("250"));
    QCOMPARE(task.threshold.var1, QStringLiteral("250"));
    QCOMPARE(task.event.var2, QStringLiteral("500"));
    QCOMPARE(task.event.eventChannel, 0);
    QCOMPARE(task.threshold.eventChannel, 0);
    QCOMPARE(task.continuous.sampleRate, 0); // no rate stored: 2 Hz
    // Unlike the continuous rate above, a burst rate that isn't stored stays unchosen.
    QCOMPARE(task.burst.sampleRate, int(RecordingTask::kNoChoice));
    QVERIFY(task.channels.pressure && task.channels.temperature);
    QVERIFY(task.circularMemory && task.syncClock);
}

// The check covers bytes 0 to 506. The offsets touch both ends of that range and places of known
// use: the name starts at 1, the mode is at 222, the mode slots fill 300 to 329 and the serial
// number starts at 400.
void TestTaskFile::decode_changedByteRefused_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("accepted");
    for (int offset : {0, 1, 201, 222, 300, 312, 329, 400, 503, 504, 505, 506})
        QTest::addRow("byte %d", offset) << offset << false;
    QTest::newRow("byte 507, past the check") << 507 << true;
    QTest::newRow("last byte") << 759 << true;
}

void TestTaskFile::decode_changedByteRefused() {
    QFETCH(int, offset);
    QFETCH(bool, accepted);
    QByteArray record = golden();
    // Flipping the lowest bit changes the byte whatever it held; writing a fixed value might match
    // the old one.
    record[offset] = char(record.at(offset) ^ 0x01);
    RecordingTask task;
    task.taskName = QStringLiteral("before");
    QCOMPARE(task_file::decode(record, task), accepted);
    // A refused record must not leave a half-loaded task, so the name set beforehand has to
    // survive.
    QCOMPARE(task.taskName, accepted ? QStringLiteral("港口 Harbour") : QStringLiteral("before"));
}

// The 30 bytes are seven big-endian four-byte values and two single bytes. In the mode 1 row
// 0000003c is the interval 60. Slots that a mode doesn't use must be zero, even when the task
// holds values for them.
void TestTaskFile::modeSlots_onlyTheModesFields_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("expected"); // bytes 300 to 329
    // Every field set: the table picks what each mode keeps.
    QTest::newRow("mode 1") << 0
                            << QByteArray::fromHex("0000003c 00000000 00000000 00000000 00000000 "
                                                   "00000000 00000000 0000");
    QTest::newRow("mode 2") << 1
                            << QByteArray::fromHex("00000259 0000000a 00000000 00000000 00000000 "
                                                   "00000000 00000000 0000");
    // Mode 4 shares the threshold group with mode 5 but drops its interval 300 and count 3. What
    // stays is the event interval 20 (00000014), the float 12.5 (41480000) and the channel.
    QTest::newRow("mode 4: no interval or count") << 3
                                                  << QByteArray::fromHex("00000000 00000000 00000014 "
                                                                         "41480000 00000000 00000000 "
                                                                         "00000000 0b00");
    // Channel index 1 is stored as 0b, which is 11: choices are written with 10 added, so index 0
    // differs from the zero of an unused slot.
    QTest::newRow("mode 5") << 4
                            << QByteArray::fromHex("0000012c 00000003 00000014 41480000 00000000 "
                                                   "00000000 00000000 0b00");
    // Rate index 2 is 8 Hz and is stored as 2 + 10 = 0c in the last byte.
    QTest::newRow("mode 7 at 8 Hz") << 6
                                    << QByteArray::fromHex("00000000 00000000 00000000 00000000 "
                                                           "00000000 00000000 00000000 000c");
    // 00000200 is the burst of 512 s and 00000508 the pause of 1288 s.
    QTest::newRow("mode 8 at 4 Hz") << 7
                                    << QByteArray::fromHex("00000000 00000000 00000000 00000000 "
                                                           "00000000 00000200 00000508 000b");
}

void TestTaskFile::modeSlots_onlyTheModesFields() {
    QFETCH(int, mode);
    QFETCH(QByteArray, expected);
    RecordingTask task;
    // Leaves the event group filled with 120 and 5, which would show up in the result if a mode
    // wrote another group's fields.
    fillEventTask(task);
    task.workMode = mode;
    task.interval.recordInterval = QStringLiteral("60");
    task.average.recordInterval = QStringLiteral("601");
    task.average.averageCount = QStringLiteral("10");
    // Member order matters in this list: event interval, channel, first variable, count, record
    // interval.
    task.threshold = {QStringLiteral("20"), 1, QStringLiteral("12.5"), QStringLiteral("3"),
                      QStringLiteral("300")};
    task.continuous.sampleRate = 2;
    task.burst = {1, QStringLiteral("512"), QStringLiteral("1288")};
    const QByteArray record = task_file::encode(task, kWrittenAt, {});
    QCOMPARE(record.mid(300, 30).toHex(' '), expected.toHex(' '));
    // The mode byte follows the same rule as the other choices, so mode 1 with index 0 is stored
    // as 10.
    QCOMPARE(int(quint8(record.at(222))), mode + 10);
}

// Round trip through a mode other than the golden one: encoding takes 900 and 12 from the average
// group, and decoding spreads them over the others.
void TestTaskFile::averageTask_intervalFillsEveryMode() {
    RecordingTask written;
    written.workMode = 1;
    written.average.recordInterval = QStringLiteral("900");
    written.average.averageCount = QStringLiteral("12");
    RecordingTask loaded;
    QVERIFY(task_file::decode(task_file::encode(written, kWrittenAt, {}), loaded));
    QCOMPARE(loaded.workMode, 1);
    for (const QString& field : {loaded.interval.recordInterval, loaded.average.recordInterval,
                                 loaded.event.recordInterval, loaded.threshold.recordInterval})
        QCOMPARE(field, QStringLiteral("900"));
    QCOMPARE(loaded.threshold.averageCount, QStringLiteral("12"));
}

void TestTaskFile::names_keptWholeCharacters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loaded"); // the page keeps 64 characters
    const QString sixtyFour = QString(64, u'n');
    QTest::newRow("64 characters") << sixtyFour << sixtyFour << sixtyFour;
    // 67 three-byte characters are 201 bytes: the last one does not fit the 200 bytes whole.
    QTest::newRow("cut before a character") << QString(67, u'水') << QString(66, u'水') << QString(64, u'水');
}

void TestTaskFile::names_keptWholeCharacters() {
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, loaded);
    RecordingTask task;
    task.taskName = name;
    // The serial number is 40 characters of three bytes, 120 bytes for a field of 100, so this
    // call cuts both texts.
    const QByteArray record = task_file::encode(task, kWrittenAt, QString(40, u'号'));
    // The name field starts after byte 0. Removing the zeros strips the padding: 66 characters
    // fill 198 bytes and leave two over. A character cut in half would decode to a replacement
    // character and fail.
    QCOMPARE(QString::fromUtf8(record.mid(1, 200).replace('\0', QByteArray())), stored);
    // The serial number's 100 bytes hold 33 whole characters, then a zero.
    QCOMPARE(QString::fromUtf8(record.mid(400, 99)), QString(33, u'号'));
    QCOMPARE(record.at(499), '\0');
    RecordingTask back;
    QVERIFY(task_file::decode(record, back));
    QCOMPARE(back.taskName, loaded);
}

void TestTaskFile::write_sameSecondGetsDistinctNames() {
    QTemporaryDir dir;
    // The folder doesn't exist yet; filePath just builds the path, so write has to create it.
    const QString folder = dir.filePath(QStringLiteral("bakhyr"));
    RecordingTask first;
    first.taskName = QStringLiteral("first");
    RecordingTask second;
    second.taskName = QStringLiteral("second");
    const QString firstPath = task_file::write(folder, first, kWrittenAt, {});
    // Same folder and same second as the first call. The second file must get a suffix instead of
    // replacing the first, and the returned path is how the caller learns the name.
    const QString secondPath = task_file::write(folder, second, kWrittenAt, {});
    QCOMPARE(QFileInfo(firstPath).fileName(), QStringLiteral("20261216100000.tsk"));
    QCOMPARE(QFileInfo(secondPath).fileName(), QStringLiteral("20261216100000_2.tsk"));
    // Nothing else is left in the folder (no temporary file).
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);

    RecordingTask loaded;
    // Connected before loading so that the signal isn't missed. One load must announce the mode
    // once.
    QSignalSpy modeRules(&loaded, &RecordingTask::workModeReadBack);
    QVERIFY(task_file::load(firstPath, loaded));
    QCOMPARE(loaded.taskName, QStringLiteral("first"));
    QCOMPARE(modeRules.count(), 1);
    // Loading into the same task again must replace the earlier name, and it shows that each file
    // kept its own content.
    QVERIFY(task_file::load(secondPath, loaded));
    QCOMPARE(loaded.taskName, QStringLiteral("second"));
}

void TestTaskFile::load_refusedFileLeavesTaskAlone() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.tsk"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(golden().left(506)); // one byte short of the checked part
    // Closing flushes the buffered bytes, so that load sees all 506 of them.
    file.close();
    RecordingTask task;
    task.taskName = QStringLiteral("kept");
    // Set up after the name is assigned, so it counts only what the two failed loads emit.
    QSignalSpy changed(&task, &RecordingTask::changed);
    QVERIFY(!task_file::load(path, task));
    QVERIFY(!task_file::load(dir.filePath(QStringLiteral("missing.tsk")), task));
    QCOMPARE(task.taskName, QStringLiteral("kept"));
    QCOMPARE(changed.count(), 0);
}

QTEST_GUILESS_MAIN(TestTaskFile)
#include "test_task_file.moc"
