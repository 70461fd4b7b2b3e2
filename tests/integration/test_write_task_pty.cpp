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

namespace {

using pelago::test::CliRun;
using pelago::test::runCli;
using namespace pelago;

const QString kJson = QStringLiteral("task.json");

// The task the logger on `port` holds, as the task command prints it.
QJsonObject heldTask(const QString& port, const QString& home) {
    const CliRun run = runCli({QStringLiteral("task"), QStringLiteral("--json"), QStringLiteral("--port"),
                               port, QStringLiteral("--home"), home});
    if (run.exitCode != 0) qWarning("%s", run.err.constData());
    return QJsonDocument::fromJson(run.out).object();
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

QStringList taskFiles(const QString& home) {
    return QDir(home + QStringLiteral("/bakhyr")).entryList({QStringLiteral("*.tsk")}, QDir::Files);
}

} // namespace

class WriteTaskPtyTest : public QObject {
    Q_OBJECT
  private slots:
    // Mode 3 on the pressure channel with a stop moment, circular memory off: nothing of the
    // virtual logger's own burst task.
    void writeTask_jsonThenItsTaskFile_readBackAsWritten() {
        QTemporaryDir home;
        QVERIFY(home.isValid() && pelago::test::copyAppAssets(home.path()));
        pelago::test::SimProcess sim({});
        QVERIFY(!sim.devicePath().isEmpty());
        const QDateTime start = QDateTime::currentDateTime().addDays(2);
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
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
        QVERIFY2(write.err.contains("writing the task: 100%"), write.err.constData());
        const QJsonObject result = QJsonDocument::fromJson(write.out).object();
        QCOMPARE(result.keys(), (QStringList{"batteryHours", "recordingSeconds", "taskFile"}));
        QVERIFY(result.value("recordingSeconds").toDouble() > 0);
        const QString taskFile = result.value("taskFile").toString();
        QCOMPARE(taskFiles(home.path()), QStringList{QFileInfo(taskFile).fileName()});

        const QJsonObject held = heldTask(sim.devicePath(), home.path());
        for (auto it = task.begin(); it != task.end(); ++it)
            if (it.key() != QLatin1String("startNow") && it.key() != QLatin1String("syncClock"))
                QVERIFY2(held.value(it.key()) == it.value(), qPrintable(it.key()));
        QCOMPARE(held.value("recordingSeconds"), result.value("recordingSeconds"));
        QCOMPARE(held.value("batteryHours"), result.value("batteryHours"));

        // The archive takes the same task to a logger that holds its own.
        pelago::test::SimProcess other({});
        QVERIFY(!other.devicePath().isEmpty());
        const CliRun again = runCli({QStringLiteral("write-task"), taskFile, QStringLiteral("--port"),
                                     other.devicePath(), QStringLiteral("--home"), home.path()});
        QVERIFY2(again.exitCode == 0, again.err.constData());
        const QList<QByteArray> lines = again.out.split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), "recordingSeconds: " +
                                  QByteArray::number(qint64(held.value("recordingSeconds").toDouble())));
        QVERIFY(lines.at(2).startsWith("taskFile: " + home.path().toUtf8() + "/bakhyr/"));
        QCOMPARE(taskFiles(home.path()).size(), 2);
        QCOMPARE(heldTask(other.devicePath(), home.path()), held);
    }

    void writeTask_refusedOrDryRun_sendsNothing_data() {
        QTest::addColumn<QByteArray>("json"); // or, with a fileName ending ".tsk", a task file
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<int>("exitCode");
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
        // A task file with a valid check sum whose interval the logger would hold as 4294967291 s.
        RecordingTask negative;
        negative.taskName = QStringLiteral("Negative");
        negative.startNow = true;
        negative.workMode = 0;
        negative.interval.recordInterval = QStringLiteral("-5");
        negative.channels.pressure = true;
        const QByteArray tsk =
            task_file::encode(negative, QDateTime::currentDateTime(), QStringLiteral("212345678"));
        // A task file whose name the page would cut to its first 64 characters.
        RecordingTask longName;
        longName.taskName = QString(65, u'n');
        longName.startNow = true;
        longName.workMode = 0;
        longName.interval.recordInterval = QStringLiteral("60");
        longName.channels.pressure = true;
        const QByteArray longNameTsk =
            task_file::encode(longName, QDateTime::currentDateTime(), QStringLiteral("212345678"));
        for (const bool dryRun : {false, true}) {
            QTest::newRow(dryRun ? "task file interval -5, dry run" : "task file interval -5")
                << tsk << QStringLiteral("task.tsk") << dryRun << 3 << QByteArray()
                << QByteArray("not accepted: A value lies outside what the logger holds");
            QTest::newRow(dryRun ? "task file name of 65 characters, dry run"
                                 : "task file name of 65 characters")
                << longNameTsk << QStringLiteral("task.tsk") << dryRun << 3 << QByteArray()
                << QByteArray("task.tsk: the task name in the file has 65 characters; the task keeps 64");
        }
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
        const QJsonObject before = heldTask(sim.devicePath(), home.path());
        QCOMPARE(before.value("name").toString(), QStringLiteral("Harbour"));
        const QString input = writeFile(home.filePath(fileName), json);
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
        QCOMPARE(taskFiles(home.path()), QStringList());
        QCOMPARE(heldTask(sim.devicePath(), home.path()), before);
    }
};

QTEST_GUILESS_MAIN(WriteTaskPtyTest)
#include "test_write_task_pty.moc"
