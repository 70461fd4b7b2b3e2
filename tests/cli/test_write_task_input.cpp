// The JSON form of a task for write-task: what each key fills on the task, what is refused and
// why; and which fields count as differing when the logger's task is read back.
#include "write_task_input.h"
#include "write_task_readback.h"

#include "link/recording_task.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;

namespace {

// The page's fields that write-task fills, one "field=value" each.
QStringList fieldsOf(const RecordingTask& t) {
    // A flag is a single digit, so the four channels can be written side by side: 0110 means
    // temperature and conductivity on, pressure and salinity off.
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // The entries come in the same order for any task, which lets two tasks be compared by
    // position. Where several work modes have a field of their own for the same setting, the
    // values are joined by commas, so a key that reaches only some of them shows up as, say,
    // 900,900,,900. A stop that is switched off reads "none", whatever date is still stored.
    return {
        QStringLiteral("name=") + t.taskName,
        QStringLiteral("start=") +
            QDateTime(t.startDate, t.startTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        QStringLiteral("stop=") +
            (t.stopEnabled ? QDateTime(t.stopDate, t.stopTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                           : QStringLiteral("none")),
        QStringLiteral("startNow=") + flag(t.startNow),
        QStringLiteral("mode=") + QString::number(t.workMode),
        QStringLiteral("recordInterval=") + QStringList{t.interval.recordInterval, t.average.recordInterval,
                                                        t.event.recordInterval, t.threshold.recordInterval}
                                                .join(u','),
        QStringLiteral("averageCount=") +
            QStringList{t.average.averageCount, t.event.averageCount, t.threshold.averageCount}.join(u','),
        QStringLiteral("eventInterval=") + t.event.eventInterval + u',' + t.threshold.eventInterval,
        QStringLiteral("eventChannel=") + QString::number(t.event.eventChannel) + u',' +
            QString::number(t.threshold.eventChannel),
        QStringLiteral("var1=") + t.event.var1 + u',' + t.threshold.var1,
        QStringLiteral("var2=") + t.event.var2,
        QStringLiteral("rate=") + QString::number(t.continuous.sampleRate) + u',' +
            QString::number(t.burst.sampleRate),
        QStringLiteral("burst=") + t.burst.burstSeconds + u',' + t.burst.pauseSeconds,
        QStringLiteral("channels=") + flag(t.channels.pressure) + flag(t.channels.temperature) +
            flag(t.channels.conductivity) + flag(t.channels.salinity),
        QStringLiteral("circular=") + flag(t.circularMemory),
        QStringLiteral("syncClock=") + flag(t.syncClock)};
}

// A task as a logger might hold it before the file is applied.
void holdSomeTask(RecordingTask& t) {
    // The values set here differ from those the rows write, so a key that had no effect would be
    // noticed. The fields not set keep the defaults of RecordingTask, and some rows rely on these:
    // circular and syncClock start as on, startNow as off.
    t.taskName = QStringLiteral("Harbour");
    t.startDate = QDate(2026, 1, 2);
    t.startTime = QTime(3, 4, 5);
    t.stopEnabled = true;
    t.stopDate = QDate(2026, 2, 3);
    t.stopTime = QTime(4, 5, 6);
    // The field counts from 0 and the JSON key from 1, so this is mode 8 in a file.
    t.workMode = 7;
    // This is a position in the list 2, 4, 8, 16 and not a rate, so 0 stands for 2 Hz.
    t.burst.sampleRate = 0;
    t.burst.burstSeconds = QStringLiteral("512");
    t.burst.pauseSeconds = QStringLiteral("1288");
    t.channels.pressure = t.channels.temperature = true;
}

} // namespace

// The tests of applyTaskJson work on bytes in memory, the one of loadTaskInput goes through a real
// file, and the one of differingTaskFields compares two JSON objects without a RecordingTask.
class WriteTaskInputTest : public QObject {
    Q_OBJECT
  private slots:
    void applyTaskJson_fillsTheTask_data() {
        QTest::addColumn<QByteArray>("json");
        // Fields that change without being listed fail the row as well, so the table also shows
        // what a key leaves alone.
        QTest::addColumn<QStringList>("changed"); // the fields that differ from the held task

        QTest::newRow("nothing given keeps the held task") << QByteArray("{}") << QStringList();
        // The numbers are translated on the way: mode 3 is stored as 2, a rate of 8 Hz as position
        // 2 in 2, 4, 8, 16, and temperature as event channel 1. One recordInterval fills the
        // fields of four modes. startNow is given as false, which the held task has already, so it
        // is not among the changes. The two estimates, recordingSeconds and batteryHours, are
        // accepted without altering any field compared here.
        QTest::newRow("every key, mode 3")
            << QByteArray(R"({"name":"Pier 7","start":"2027-05-06 07:08:09","stop":"2027-06-01 00:00:00",
                "startNow":false,"mode":3,"recordInterval":900,"averageCount":20,"eventInterval":30,
                "eventChannel":"temperature","var1":12.5,"var2":-3,"sampleRateHz":8,"burstSeconds":600,
                "pauseSeconds":3000,"channels":["temperature","conductivity"],"circular":false,
                "syncClock":false,"recordingSeconds":null,"batteryHours":1234})")
            << QStringList{"name=Pier 7",
                           "start=2027-05-06 07:08:09",
                           "stop=2027-06-01 00:00:00",
                           "mode=2",
                           "recordInterval=900,900,900,900",
                           "averageCount=20,20,20",
                           "eventInterval=30,30",
                           "eventChannel=1,1",
                           "var1=12.5,12.5",
                           "var2=-3",
                           "rate=2,2",
                           "burst=600,3000",
                           "channels=0110",
                           "circular=0",
                           "syncClock=0"};
        // An empty name is a value, unlike null, and does replace the held one. For stop, null is
        // the way to say that the recording has no end, so it cannot also mean "keep".
        QTest::newRow("null keeps, except that a null stop clears it")
            << QByteArray(R"({"mode":null,"var1":null,"stop":null,"name":"","startNow":true})")
            << QStringList{"name=", "stop=none", "startNow=1"};
        QTest::newRow("a count of 0 becomes 1 as on the page, a pressure threshold as typed")
            << QByteArray(R"({"averageCount":0,"var1":250,"eventChannel":"pressure"})")
            << QStringList{"averageCount=1,1,1", "eventChannel=0,0", "var1=250,250"};
        // The letters are ASCII, one byte each, so this is the longest such name that must pass
        // without being cut.
        QTest::newRow("a name of the 64 bytes the logger keeps stays whole")
            << QByteArray(R"({"name":")" + QByteArray(64, 'n') + R"("})")
            << QStringList{"name=" + QString(64, u'n')};
        // An empty array switches the channels off, whereas leaving the key out would keep those
        // of the held task.
        QTest::newRow("no channels") << QByteArray(R"({"channels":[]})") << QStringList{"channels=0000"};
    }
    void applyTaskJson_fillsTheTask() {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, changed);
        RecordingTask held;
        holdSomeTask(held);
        RecordingTask task;
        // Both tasks start out the same; the JSON is applied to one and the other stays as the
        // reference.
        holdSomeTask(task);
        QString error;
        QVERIFY2(applyTaskJson(json, task, &error), qPrintable(error));
        const QStringList before = fieldsOf(held);
        const QStringList after = fieldsOf(task);
        QStringList actual;
        // Keeps the new text of the entries that differ, in the order of fieldsOf. The expected
        // lists must follow that order too.
        for (qsizetype i = 0; i < after.size(); ++i)
            if (after.at(i) != before.at(i)) actual << after.at(i);
        QCOMPARE(actual, changed);
    }

    // The message names the key, what was expected and what was found, and is compared in full.
    void applyTaskJson_refusesFaults_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // The part after "not JSON:" is the description from Qt's own JSON parser.
        QTest::newRow("not JSON") << QByteArray("mode=3") << "not JSON: illegal value at offset 1";
        // An array is valid JSON, so it passes the parser and is refused in a second step.
        QTest::newRow("an array") << QByteArray("[]") << "expected one JSON object with the task's keys";
        // The valid mode beside it does not help: one unknown key refuses the file, so a misspelt
        // key is not silently ignored.
        QTest::newRow("unknown key") << QByteArray(R"({"mode":3,"colour":"red"})")
                                     << "unknown key \"colour\"";
        QTest::newRow("mode 9") << QByteArray(R"({"mode":9})")
                                << "\"mode\": expected a work mode from 1 to 8, got 9";
        // Text is not converted to a number. The message quotes the value as JSON writes it, so
        // "3" in quotes can be told from a plain 3.
        QTest::newRow("mode as text")
            << QByteArray(R"({"mode":"3"})") << "\"mode\": expected a work mode from 1 to 8, got \"3\"";
        QTest::newRow("negative interval")
            << QByteArray(R"({"recordInterval":-1})")
            << "\"recordInterval\": expected a whole number from 0 to 999999999, got -1";
        QTest::newRow("fractional count")
            << QByteArray(R"({"averageCount":1.5})")
            << "\"averageCount\": expected a whole number from 0 to 999999999, got 1.5";
        // One more than the largest nine-digit number. It would still fit a 32-bit integer, whose
        // limit is 2147483647, so it takes the range check to stop it.
        QTest::newRow("ten-digit event interval")
            << QByteArray(R"({"eventInterval":1000000000})")
            << "\"eventInterval\": expected a whole number from 0 to 999999999, got 1000000000";
        // The limits differ by field: five digits for the burst and, in the next row, six for the
        // pause. Each value tried is the first one beyond its limit.
        QTest::newRow("six-digit burst")
            << QByteArray(R"({"burstSeconds":100000})")
            << "\"burstSeconds\": expected a whole number from 0 to 99999, got 100000";
        QTest::newRow("seven-digit pause")
            << QByteArray(R"({"pauseSeconds":1000000})")
            << "\"pauseSeconds\": expected a whole number from 0 to 999999, got 1000000";
        QTest::newRow("threshold as text")
            << QByteArray(R"({"var1":"12"})") << "\"var1\": expected a number, got \"12\"";
        // Sign, digits and point together are 12 characters, two more than the field takes. The
        // number is refused instead of being rounded to fit.
        QTest::newRow("threshold too long")
            << QByteArray(R"({"var2":-1234.567891})")
            << "\"var2\": -1234.567891 does not fit the field (at most 10 characters)";
        // The channel is given by name; the stored position is not accepted in its place.
        QTest::newRow("event channel") << QByteArray(R"({"eventChannel":2})")
                                       << "\"eventChannel\": expected \"pressure\" or \"temperature\", got 2";
        QTest::newRow("sample rate") << QByteArray(R"({"sampleRateHz":3})")
                                     << "\"sampleRateHz\": expected 2, 4, 8 or 16, got 3";
        // One unknown name is enough to refuse the list, although pressure is a valid channel.
        QTest::newRow("unknown channel")
            << QByteArray(R"({"channels":["pressure","ph"]})")
            << "\"channels\": \"ph\" is no channel (pressure, temperature, conductivity, salinity)";
        QTest::newRow("channel not in an array")
            << QByteArray(R"({"channels":"pressure"})")
            << "\"channels\": expected an array of channel names, got \"pressure\"";
        // The text has the right form but February has no 30th; the date is refused and not moved
        // on into March.
        QTest::newRow("impossible start")
            << QByteArray(R"({"start":"2027-02-30 10:00:00"})")
            << "\"start\": expected a time as yyyy-MM-dd HH:mm:ss, got \"2027-02-30 10:00:00\"";
        QTest::newRow("start without seconds")
            << QByteArray(R"({"start":"2027-02-03 10:00"})")
            << "\"start\": expected a time as yyyy-MM-dd HH:mm:ss, got \"2027-02-03 10:00\"";
        // A stop may be null or a time in the given form, nothing else.
        QTest::newRow("stop as a number")
            << QByteArray(R"({"stop":5})") << "\"stop\": expected a time as yyyy-MM-dd HH:mm:ss, got 5";
        QTest::newRow("flag as text")
            << QByteArray(R"({"circular":"yes"})") << "\"circular\": expected true or false, got \"yes\"";
        QTest::newRow("name as a number")
            << QByteArray(R"({"name":7})") << "\"name\": expected a text, got 7";
    }
    void applyTaskJson_refusesFaults() {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        RecordingTask task;
        QString actual;
        QVERIFY(!applyTaskJson(json, task, &actual));
        QCOMPARE(actual, error);
    }

    // Which loader a file gets, and how its faults are classed.
    void loadTaskInput_bySuffix_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // The result is kept as an int so that the enum need not be registered as a type with Qt.
        QTest::addColumn<int>("result");
        QTest::newRow("JSON") << "t.json" << QByteArray(R"({"mode":2})") << int(TaskInput::Loaded);
        QTest::newRow("JSON under any name")
            << "t.txt" << QByteArray(R"({"mode":2})") << int(TaskInput::Loaded);
        // The file can be read as JSON but mode 0 lies below the range from 1 to 8. Such a fault
        // is Invalid, kept apart from Refused in the rows below.
        QTest::newRow("faulty JSON") << "t.json" << QByteArray(R"({"mode":0})") << int(TaskInput::Invalid);
        // The suffix decides before the content does: the same bytes that load as t.txt are
        // refused here, and the upper-case spelling counts as well.
        QTest::newRow("JSON named as a task file")
            << "t.TSK" << QByteArray(R"({"mode":2})") << int(TaskInput::Refused);
        // An empty name tells the test to write no file.
        QTest::newRow("no such file") << "" << QByteArray() << int(TaskInput::Refused);
    }
    void loadTaskInput_bySuffix() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, result);
        QTemporaryDir dir;
        // The folder is new for each row, so missing.json cannot be left over from an earlier one.
        const QString path = dir.filePath(name.isEmpty() ? QStringLiteral("missing.json") : name);
        if (!name.isEmpty()) {
            QFile file(path);
            // The file is closed at the end of this block, which puts the content on disk before
            // loadTaskInput opens it.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }
        RecordingTask task;
        QString error;
        QCOMPARE(int(loadTaskInput(path, task, &error)), result);
        // The loadable rows give mode 2, stored as 1. After a failure the mode must still read
        // kNoChoice, so a faulty file leaves no work mode behind.
        QCOMPARE(task.workMode, result == int(TaskInput::Loaded) ? 1 : RecordingTask::kNoChoice);
        QCOMPARE(error.isEmpty(), result == int(TaskInput::Loaded));
    }

    void differingTaskFields_data() {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("readBack");
        QTest::addColumn<QStringList>("differing");
        // The task as written, shared by the first three rows, which vary only what is read back.
        const QByteArray task = R"({"name":"A","start":"2027-01-01 00:00:00","stop":null,"startNow":false,
            "mode":3,"var1":0.1234,"var2":12.5,"channels":["pressure"],"circular":true,"syncClock":true,
            "recordingSeconds":100})";
        QTest::newRow("same") << task << task << QStringList();
        // The threshold 0.1234 comes back as 0.123 and counts as equal, since the comparison
        // allows for the shorter form. syncClock differs and recordingSeconds is absent, and
        // neither is reported.
        QTest::newRow("thresholds as read back, estimates and clock flag not held")
            << task
            << QByteArray(R"({"name":"A","start":"2027-01-01 00:00:00","stop":null,"startNow":false,"mode":3,
                "var1":0.123,"var2":12.5,"channels":["pressure"],"circular":true,"syncClock":false})")
            << QStringList();
        // Here 0.124 is a real difference, as 0.1234 would come back as 0.123. A stop that was
        // written as null and returns as a date is reported too. The result follows the function's
        // own order: QJsonObject sorts its keys, which would put channels first.
        QTest::newRow("threshold, channels and stop differ")
            << task << QByteArray(R"({"name":"A","start":"2027-01-01 00:00:00","stop":"2027-02-01 00:00:00",
                "startNow":false,"mode":3,"var1":0.124,"var2":12.5,"channels":["pressure","temperature"],
                "circular":true})")
            << QStringList{"stop", "var1", "channels"};
        // With startNow true the logger sets the start itself and returns the flag as false, so
        // neither start nor startNow is compared.
        QTest::newRow("start at once: the start moment is the logger's")
            << QByteArray(R"({"name":"A","start":"2027-01-01 00:00:00","startNow":true,"mode":1})")
            << QByteArray(R"({"name":"A","start":"2026-12-16 17:00:05","startNow":false,"mode":1})")
            << QStringList();
        // An empty name that returns as Harbour is no difference, but the mode beside it is still
        // compared and reported.
        QTest::newRow("no name written: the logger keeps its own")
            << QByteArray(R"({"name":"","mode":1,"circular":false})")
            << QByteArray(R"({"name":"Harbour","mode":2,"circular":false})") << QStringList{"mode"};
    }
    void differingTaskFields() {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, readBack);
        QFETCH(QStringList, differing);
        // The namespace has to be written out: inside the class the plain name means this test
        // slot, which hides the function under test.
        QCOMPARE(pelago::differingTaskFields(QJsonDocument::fromJson(written).object(),
                                             QJsonDocument::fromJson(readBack).object()),
                 differing);
    }
};

QTEST_GUILESS_MAIN(WriteTaskInputTest)
#include "test_write_task_input.moc"
