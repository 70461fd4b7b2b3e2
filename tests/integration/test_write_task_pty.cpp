// write-task against the virtual logger program: a JSON task, and then its archived task file on
// another logger, are written and read back by the task command; a task that fails its checks and a
// dry run leave the logger's task as it was.
#include "app_fixture.h"
#include "cli_process.h"
#include "sim_process.h"

#include "link/recording_task.h"
#include "task/task_file.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

using pelago::test::CliRun;
using pelago::test::runCli;
using namespace pelago;

// Each test makes a temporary home folder and a virtual logger of its own, runs the command-line
// program against them, and judges it by exit code, both output streams, the archived files in the
// home and the task read back by a separate run. initTestCase must come first: it stores the task
// of an untouched logger, which the refusal test compares with after every row. The write test
// goes the other way and expects the logger to hold what was sent, then feeds the archive of that
// write to a second logger.
const QString kJson = QStringLiteral("task.json");

// The task the logger on `port` holds, as the task command prints it.
QJsonObject heldTask(const QString& port, const QString& home) {
    // Reading back starts a new process, so the answer comes from the logger and not from anything
    // the writing run remembered.
    const CliRun run = runCli({QStringLiteral("task"), QStringLiteral("--json"), QStringLiteral("--port"),
                               port, QStringLiteral("--home"), home});
    if (run.exitCode != 0) qWarning("%s", run.err.constData());
    // After a failed run the output usually does not parse and the result is an empty object. Two
    // failed reads would then compare equal, so a caller needs some check on the content as well.
    return QJsonDocument::fromJson(run.out).object();
}

// Returns the path on success and an empty string on failure. The file is closed when the function
// returns, so the bytes are on disk before the child process opens it.
QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

// Gives bare file names without their folder. A missing bakhyr folder gives an empty list just as
// an empty one does, so "nothing archived" needs no separate case.
QStringList taskFiles(const QString& home) {
    return QDir(home + QStringLiteral("/bakhyr")).entryList({QStringLiteral("*.tsk")}, QDir::Files);
}

} // namespace

// Qt Test runs the private slots, initTestCase first, and calls a slot once for each row of the
// slot with the same name plus _data. If initTestCase fails, the other tests do not run, so
// freshTask_ is filled whenever they do.
class WriteTaskPtyTest : public QObject {
    Q_OBJECT
    // The task a fresh virtual logger holds (it is the same for every fresh one): a refused write
    // must leave it so.
    QJsonObject freshTask_;

  private slots:
    void initTestCase() {
        QTemporaryDir home;
        QVERIFY(home.isValid() && pelago::test::copyAppAssets(home.path()));
        pelago::test::SimProcess sim({});
        QVERIFY(!sim.devicePath().isEmpty());
        freshTask_ = heldTask(sim.devicePath(), home.path());
        // Proves that a real task was read. Without this an empty object could be stored, and a
        // later failed read would match it.
        QCOMPARE(freshTask_.value("name").toString(), QStringLiteral("Harbour"));
    }

    // Mode 3 on the pressure channel with a stop moment, circular memory off: nothing of the
    // virtual logger's own burst task.
    void writeTask_jsonThenItsTaskFile_readBackAsWritten() {
        QTemporaryDir home;
        QVERIFY(home.isValid() && pelago::test::copyAppAssets(home.path()));
        pelago::test::SimProcess sim({});
        QVERIFY(!sim.devicePath().isEmpty());
        // The start has to lie in the future, because a start that has passed is refused; two days
        // leave ample room for a slow run.
        const QDateTime start = QDateTime::currentDateTime().addDays(2);
        // These strings are compared with the printed ones as plain text, so the pattern must be
        // the one the task command prints. It also drops the milliseconds of the current time.
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        // The comparison below is exact. 250 and -12.5 have exact binary forms, so rounding cannot
        // disturb it, and the channel array must come back in this order.
        const QJsonObject task{{"name", "Pier 7"},
                               {"start", start.toString(format)},
                               {"stop", start.addDays(30).toString(format)},
                               {"startNow", false},
                               {"mode", 3},
                               {"recordInterval", 900},
                               {"averageCount", 20},
                               {"eventInterval", 30},
                               {"eventChannel", "pressure"},
                               {"var1", 250},
                               {"var2", -12.5},
                               {"channels", QJsonArray{"pressure", "temperature"}},
                               {"circular", false},
                               {"syncClock", true}};
        const QString input =
            writeFile(home.filePath(QStringLiteral("task.json")), QJsonDocument(task).toJson());
        QVERIFY(!input.isEmpty());
        const CliRun write =
            runCli({QStringLiteral("write-task"), input, QStringLiteral("--json"), QStringLiteral("--port"),
                    sim.devicePath(), QStringLiteral("--home"), home.path()});
        QVERIFY2(write.exitCode == 0, write.err.constData());
        // Progress goes to the error stream, which leaves standard output as pure JSON for the
        // next step. The refusal test looks for the same words to show that no writing began.
        QVERIFY2(write.err.contains("writing the task: 100%"), write.err.constData());
        const QJsonObject result = QJsonDocument::fromJson(write.out).object();
        // keys() returns the names in sorted order, so the expected list is alphabetical. A
        // missing or an additional key fails here.
        QCOMPARE(result.keys(), (QStringList{"batteryHours", "recordingSeconds", "taskFile"}));
        QVERIFY(result.value("recordingSeconds").toDouble() > 0);
        const QString taskFile = result.value("taskFile").toString();
        // One comparison checks two things: exactly one file was archived, and it is the one the
        // result names.
        QCOMPARE(taskFiles(home.path()), QStringList{QFileInfo(taskFile).fileName()});

        const QJsonObject held = heldTask(sim.devicePath(), home.path());
        // Walks the keys that were sent, so further keys in the printed task do no harm, while a
        // key it lacks yields an undefined value and fails. startNow and syncClock are left out of
        // the comparison.
        for (auto it = task.begin(); it != task.end(); ++it)
            if (it.key() != QLatin1String("startNow") && it.key() != QLatin1String("syncClock"))
                QVERIFY2(held.value(it.key()) == it.value(), qPrintable(it.key()));
        // The estimates printed for the task read back must equal those reported at writing. The
        // key check above already ensures that these are not two undefined values.
        QCOMPARE(held.value("recordingSeconds"), result.value("recordingSeconds"));
        QCOMPARE(held.value("batteryHours"), result.value("batteryHours"));

        // The archive takes the same task to a logger that holds its own.
        pelago::test::SimProcess other({});
        QVERIFY(!other.devicePath().isEmpty());
        // Without --json the result comes as plain lines. The home is the same as before, so the
        // second archive lands beside the first.
        const CliRun again = runCli({QStringLiteral("write-task"), taskFile, QStringLiteral("--port"),
                                     other.devicePath(), QStringLiteral("--home"), home.path()});
        QVERIFY2(again.exitCode == 0, again.err.constData());
        const QList<QByteArray> lines = again.out.split('\n');
        // Three lines, each ended by a line break, split into four pieces, the last one empty.
        QCOMPARE(lines.size(), 4);
        // The JSON number is a double and is turned into an integer first; formatted directly, a
        // large value such as 1336934400 would come out as 1.33693e+09.
        QCOMPARE(lines.at(0), "recordingSeconds: " +
                                  QByteArray::number(qint64(held.value("recordingSeconds").toDouble())));
        QVERIFY(lines.at(2).startsWith("taskFile: " + home.path().toUtf8() + "/bakhyr/"));
        // Writing from an archive makes another archive under a new name and does not replace the
        // one it was read from.
        QCOMPARE(taskFiles(home.path()).size(), 2);
        // Here the whole objects are compared, not just the keys that were sent. This works
        // because the start is a fixed date and does not depend on when each write ran.
        QCOMPARE(heldTask(other.devicePath(), home.path()), held);
    }

    void writeTask_refusedOrDryRun_sendsNothing_data() {
        QTest::addColumn<QByteArray>("json"); // or, with a fileName ending ".tsk", a task file
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<int>("exitCode");
        // out is compared as the complete standard output, while message only has to occur
        // somewhere in the error stream.
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("start passed")
            << QByteArray(R"({"name":"Late","startNow":false,"start":"2020-01-01 00:00:00"})") << kJson
            << false << 3 << QByteArray()
            << QByteArray("not accepted: The task start time has already passed. Please set a later time.");
        // Mode 1 every 60 s, pressure and temperature (12 bytes a record) on 268,435,456 bytes:
        // 340 records a page times 65,536 pages, 60 s apart; 18,000,000 / 60 battery hours (code 0x15).
        QTest::newRow("dry run")
            << QByteArray(R"({"name":"Dry","startNow":true,"mode":1,"recordInterval":60})") << kJson << true
            << 0
            << QByteArray(R"({"batteryHours":300000,"recordingSeconds":1336934400,"taskFile":null})"
                          "\n")
            << QByteArray("nothing was sent to the logger");
        // Task files with a valid check sum, each holding one value the logger cannot keep: mode 1
        // every 60 s on the pressure channel, started at once, unless the row says otherwise.
        const auto taskFile = [](const std::function<void(RecordingTask&)>& change) {
            RecordingTask task;
            task.taskName = QStringLiteral("Refused");
            task.startNow = true;
            // workMode counts from zero, one below the mode numbers in these comments: 0 is mode
            // 1, and the 3 set further down is mode 4.
            task.workMode = 0;
            task.interval.recordInterval = QStringLiteral("60");
            task.channels.pressure = true;
            // The change runs after the valid defaults are set, so it can override any of them.
            // The file is encoded last, so its check sum covers the changed value and the refusal
            // is due to that value alone.
            change(task);
            return task_file::encode(task, QDateTime::currentDateTime(), QStringLiteral("212345678"));
        };
        // Mode 4: an event every 30 s when the pressure passes var1.
        const auto threshold = [](const QString& var1) {
            // var1 is captured by value, because the returned function outlives this call. The
            // thresholds and intervals are text, which is how "nan" and "inf" can get into a task
            // file at all.
            return [var1](RecordingTask& t) {
                t.workMode = 3;
                t.threshold.eventInterval = QStringLiteral("30");
                t.threshold.eventChannel = 0;
                t.threshold.var1 = var1;
                t.threshold.recordInterval = QStringLiteral("60");
            };
        };
        const auto named = [](const QString& name) {
            return [name](RecordingTask& t) { t.taskName = name; };
        };
        // The upper limit is 2,147,483,647 seconds, the largest signed 32-bit number, counted from
        // 2000-01-01.
        const QByteArray clock("not accepted: The task time lies outside the logger clock (2000-01-01 "
                               "00:00:00 to 2068-01-19 03:14:07).");
        // This limit counts bytes, whereas the one for task files counts characters. 64 Chinese
        // characters pass the character limit but take 64 x 3 = 192 bytes and fail here.
        const QByteArray longName("not accepted: The task name is longer than the 64 bytes the logger keeps "
                                  "(a Chinese character takes 3). Please shorten it.");
        const QByteArray control("not accepted: The task name holds a control character (line break, tab, "
                                 "...). Please remove it.");
        const QByteArray range("not accepted: A value lies outside what the logger holds: intervals and "
                               "counts are whole numbers from 0, thresholds finite numbers.");
        const struct {
            const char* name;
            QByteArray file;
            // Most rows share one of the messages above. The 65-character row expects a text that
            // begins with the file name, so it depends on the name task.tsk given in the loop
            // below.
            QByteArray message;
        } refusedFiles[] = {
            // The logger would hold 4294967291 s.
            {"task file interval -5",
             taskFile([](RecordingTask& t) { t.interval.recordInterval = QStringLiteral("-5"); }), range},
            // The page would cut it to its first 64 characters.
            {"task file name of 65 characters", taskFile(named(QString(65, u'n'))),
             "task.tsk: the task name in the file has 65 characters; the task keeps 64"},
            {"task file start in 2107", taskFile([](RecordingTask& t) {
                 // The default task starts at once, so this must be switched off for the date to
                 // count. 2107 lies in the future and so gets past the check for a start that has
                 // passed, but it is beyond 2068.
                 t.startNow = false;
                 t.startDate = QDate(2107, 1, 1);
                 t.startTime = QTime(0, 0);
             }),
             clock},
            // 192 bytes of UTF-8.
            {"task file name of 64 Chinese characters", taskFile(named(QString(64, QChar(0x6C34)))),
             longName},
            {"task file name with newline", taskFile(named(QStringLiteral("a\nb"))), control},
            {"task file name with tab", taskFile(named(QStringLiteral("a\tb"))), control},
            {"task file name with U+202E", taskFile(named(QStringLiteral("a\u202Eb"))), control},
            {"task file var1 NaN", taskFile(threshold(QStringLiteral("nan"))), range},
            {"task file var1 inf", taskFile(threshold(QStringLiteral("inf"))), range},
        };
        // Each of the nine files gives two rows, 18 in total. A dry run must refuse a bad task
        // with the same exit code 3 and message, and not report success because nothing would be
        // sent.
        for (const bool dryRun : {false, true})
            for (const auto& refused : refusedFiles)
                QTest::newRow((refused.name + QByteArray(dryRun ? ", dry run" : "")).constData())
                    << refused.file << QStringLiteral("task.tsk") << dryRun << 3 << QByteArray()
                    << refused.message;
    }
    void writeTask_refusedOrDryRun_sendsNothing() {
        QFETCH(QByteArray, json);
        QFETCH(QString, fileName);
        QFETCH(bool, dryRun);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, message);
        QTemporaryDir home;
        QVERIFY(home.isValid() && pelago::test::copyAppAssets(home.path()));
        pelago::test::SimProcess sim({});
        QVERIFY(!sim.devicePath().isEmpty());
        const QString input = writeFile(home.filePath(fileName), json);
        // The language is fixed because the expected messages are English text.
        QStringList arguments{QStringLiteral("write-task"),
                              input,
                              QStringLiteral("--json"),
                              QStringLiteral("--language"),
                              QStringLiteral("english"),
                              QStringLiteral("--port"),
                              sim.devicePath(),
                              QStringLiteral("--home"),
                              home.path()};
        if (dryRun) arguments << QStringLiteral("--dry-run");
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, out);
        QVERIFY2(run.err.contains(message), run.err.constData());
        QVERIFY(!run.err.contains("writing the task"));
        // Neither a refusal nor a dry run may leave an archive, since an archived file stands for
        // a task that was written.
        QCOMPARE(taskFiles(home.path()), QStringList());
        // The exit code and messages only show what the program claims; this asks the logger
        // itself.
        QCOMPARE(heldTask(sim.devicePath(), home.path()), freshTask_);
    }
};

// Runs with a QCoreApplication only, so the tests need no display.
QTEST_GUILESS_MAIN(WriteTaskPtyTest)
#include "test_write_task_pty.moc"
