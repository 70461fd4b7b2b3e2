// The command-line program against the virtual logger program: by port, by the automatic search
// over CONFIG EXTRAPORTS, and on a line where nothing answers; and its usage errors.
#include "app_fixture.h"
#include "sim_process.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    qint64 elapsedMs = 0;
};

// Runs the program with PELAGO_HOME at `home` (when given), so that it never touches the build's folders.
CliRun runCli(const QStringList& arguments, const QString& home = QString(), int waitMs = 60000) {
    QProcess cli;
    if (!home.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PELAGO_HOME"), home);
        cli.setProcessEnvironment(environment);
    }
    QElapsedTimer timer;
    timer.start();
    cli.start(QStringLiteral(PELAGO_CLI_PROGRAM), arguments);
    CliRun run;
    if (!cli.waitForFinished(waitMs)) {
        cli.kill();
        cli.waitForFinished();
        return run;
    }
    run.elapsedMs = timer.elapsed();
    run.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = cli.readAllStandardOutput();
    run.err = cli.readAllStandardError();
    return run;
}

// An application folder with the language files and a Dororo.ini listing `extraPorts`.
bool makeHome(const QString& dir, const QString& extraPorts) {
    QFile ini(dir + QStringLiteral("/Dororo.ini"));
    if (!ini.open(QIODevice::WriteOnly)) return false;
    ini.write("[CONFIG]\r\nAUTOSTART=1\r\nEXTRAPORTS=" + extraPorts.toUtf8() + "\r\n");
    ini.close();
    return pelago::test::copyAppAssets(dir);
}

} // namespace

class CliPtyTest : public QObject {
    Q_OBJECT
private slots:
    void info_json_byPort_printsOneObject() {
        QTemporaryDir home;
        QVERIFY(home.isValid() && pelago::test::copyAppAssets(home.path()));
        pelago::test::SimProcess sim({});
        QVERIFY(!sim.devicePath().isEmpty());
        const CliRun run = runCli({QStringLiteral("--port"), sim.devicePath(), QStringLiteral("info"), QStringLiteral("--json")},
                                  home.path());
        QVERIFY2(run.exitCode == 0, run.err.constData());

        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
        QVERIFY2(error.error == QJsonParseError::NoError && doc.isObject(), run.out.constData());
        const QJsonObject info = doc.object();
        const QStringList keys{"serial", "model", "hardwareVersion", "firmwareVersion", "memory", "circular",
                               "maxPressure", "workCount", "clock", "workState", "batteryPercent", "sensorConfig",
                               "pageMask", "lastPage", "pagePointer", "identifier", "note"};
        QStringList actual = info.keys();
        QStringList expected = keys;
        actual.sort();
        expected.sort();
        QCOMPARE(actual, expected);
        QCOMPARE(info.value("serial").toString(), QStringLiteral("0212345678"));
        QCOMPARE(info.value("hardwareVersion").toString(), QStringLiteral("3.2.0.1"));
        QCOMPARE(info.value("memory").toString(), QStringLiteral("268435456"));
        QCOMPARE(info.value("workCount").toDouble(), 9000000.0);
        QCOMPARE(info.value("batteryPercent").toDouble(), 75.0);
        QCOMPARE(info.value("sensorConfig").toDouble(), 21.0);
        QCOMPARE(info.value("pageMask").toDouble(), double(0x7FFF));
        QVERIFY(info.value("pagePointer").isDouble());
        QCOMPARE(info.value("identifier").toString(), QStringLiteral("SIM-01"));
        QCOMPARE(info.value("note").toString(), QStringLiteral("Harbour"));
        QCOMPARE(info.value("clock").toString().size(), 19);
        QVERIFY(!info.value("workState").toString().isEmpty());
        // Progress went to stderr, nothing but the object to stdout.
        QVERIFY(run.err.contains("found logger on " + sim.devicePath().toLocal8Bit()));
    }

    void info_automaticSearch_findsLoggerInExtraPorts() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString link = home.filePath(QStringLiteral("virtual-logger"));
        pelago::test::SimProcess sim({QStringLiteral("--link"), link});
        QVERIFY(!sim.devicePath().isEmpty());
        // A stale entry before the logger: the search moves past a port that does not open.
        QVERIFY(makeHome(home.path(), home.filePath(QStringLiteral("gone")) + u';' + link));

        const CliRun ports = runCli({QStringLiteral("--home"), home.path(), QStringLiteral("ports")});
        QCOMPARE(ports.exitCode, 0);
        QVERIFY(QString::fromUtf8(ports.out).split(u'\n').contains(link));

        const CliRun run = runCli({QStringLiteral("--home"), home.path(), QStringLiteral("--timeout"), QStringLiteral("45"),
                                   QStringLiteral("info")});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(run.err.contains("found logger on " + link.toUtf8()));
        // Plain text, one "caption: value" line per field, the captions from the shipped chinese.lag.
        const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 17);
        QVERIFY2(lines.contains(QStringLiteral("仪器SN: 0212345678")), run.out.constData());
        QVERIFY(lines.contains(QStringLiteral("任务名称: Harbour")));
    }

    void info_silentLogger_exitsWithStatus2() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        pelago::test::SimProcess sim({QStringLiteral("--drop-rate"), QStringLiteral("1")});
        QVERIFY(!sim.devicePath().isEmpty());
        const CliRun run = runCli({QStringLiteral("--port"), sim.devicePath(), QStringLiteral("--timeout"),
                                   QStringLiteral("3"), QStringLiteral("info")},
                                  home.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains("no logger answered"));
        QVERIFY2(run.elapsedMs < 3000 + 2500, qPrintable(QString::number(run.elapsedMs)));
    }

    void badUsage_exitsWithStatus1AndUsage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("unknown command") << QStringList{QStringLiteral("download")};
        QTest::newRow("two commands") << QStringList{QStringLiteral("info"), QStringLiteral("ports")};
        QTest::newRow("bad model") << QStringList{QStringLiteral("--model"), QStringLiteral("C"), QStringLiteral("info")};
        QTest::newRow("bad timeout") << QStringList{QStringLiteral("--timeout"), QStringLiteral("-1"), QStringLiteral("info")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--colour"), QStringLiteral("info")};
        QTest::newRow("missing home") << QStringList{QStringLiteral("--home"), QStringLiteral("/nonexistent/pelago"),
                                                     QStringLiteral("ports")};
    }
    void badUsage_exitsWithStatus1AndUsage() {
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        const CliRun run = runCli(arguments, home.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains("Usage:"));
    }
};

QTEST_GUILESS_MAIN(CliPtyTest)
#include "test_cli_pty.moc"
