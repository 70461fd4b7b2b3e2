// pelago-cli live against the virtual logger program: the readings it prints are the logger's, and
// Ctrl-C ends it cleanly.
#include "app_fixture.h"
#include "cli_process.h"
#include "sim_process.h"

#include "logger_model.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <csignal>

namespace {

// An application folder whose third live value is the depth.
bool makeHome(const QString& dir) {
    // The folder must exist already, since opening a file does not create its parents.
    QFile ini(dir + QStringLiteral("/Dororo.ini"));
    if (!ini.open(QIODevice::WriteOnly)) return false;
    // DIS_THIRD=2 is what makes "third" a depth; the formula at the end of the JSON test relies on
    // it.
    ini.write("[CONFIG]\r\nAUTOSTART=1\r\nDIS_THIRD=2\r\n");
    ini.close();
    return pelago::test::copyAppAssets(dir);
}

// The virtual logger's readings at `time`, as its own model computes them (default options, as
// the program runs without any).
struct Expected {
    // readingAt() fills these by position, so their order must match its return statement.
    double pressure;
    double temperature;
    double turbidity;
};
// The model's clock is frozen at `time`, so the readings of a separate process can be recomputed
// here from the time stamp it printed. This holds only while the tests start that process without
// arguments.
Expected readingAt(const QDateTime& time) {
    pelago::sim::LoggerOptions options;
    // Captured by value, because the model may ask for the time after this statement.
    options.pcClock = [time] { return time; };
    const pelago::sim::LoggerModel model(options);
    return {model.livePressureKPa(), model.liveTemperatureC(), model.liveTurbidity()};
}

} // namespace

// Each test has its own folder and its own virtual logger. The logger is declared before the
// program that talks to it, so on an early return the program is destroyed first.
class CliLivePtyTest : public QObject {
    Q_OBJECT
  private slots:
    void live_count3_json_printsTheLoggersReadings() {
        QTemporaryDir home;
        QVERIFY(home.isValid() && makeHome(home.path()));
        pelago::test::SimProcess sim({});
        QVERIFY(!sim.devicePath().isEmpty());
        QProcess cli;
        pelago::test::startCli(cli,
                               {QStringLiteral("--port"), sim.devicePath(), QStringLiteral("live"),
                                QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("--json")},
                               home.path());
        // Three readings are asked for, so the program has to end by itself; a false return means
        // that it did not within a minute.
        QVERIFY(cli.waitForFinished(60000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        // Without trimmed(), the closing line feed would add an empty fourth entry.
        const QList<QByteArray> lines = cli.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        QDateTime previous;
        for (const QByteArray& line : lines) {
            QJsonParseError error;
            const QJsonObject o = QJsonDocument::fromJson(line, &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, line.constData());
            // keys() returns the names sorted, so the expected list is alphabetical and not in
            // printing order. An added field fails here too.
            QCOMPARE(o.keys(), (QStringList{QStringLiteral("pressure"), QStringLiteral("temperature"),
                                            QStringLiteral("third"), QStringLiteral("time"),
                                            QStringLiteral("turbidity")}));
            const QDateTime time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(),
                                                         QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            QVERIFY(time.isValid());
            // Two readings may fall in the same second, so equal stamps are allowed; only going
            // back is not.
            QVERIFY(!previous.isValid() || time >= previous);
            previous = time;
            const double pressure = o.value(QStringLiteral("pressure")).toDouble();
            const double temperature = o.value(QStringLiteral("temperature")).toDouble();
            const double turbidity = o.value(QStringLiteral("turbidity")).toDouble();
            // The logger counts its time in whole seconds rounded, the stamp cuts them off, and the
            // answer may cross a second: its second is the stamp's or one next to it.
            bool matched = false;
            // A logger time of 12:00:05.7 counts as second 6 while the stamp says 5, which offset
            // 1 finds.
            for (int offset = -1; offset <= 1 && !matched; ++offset) {
                const Expected e = readingAt(time.addSecs(offset));
                // Rounding to two decimals moves a value by at most 0.005, and to four decimals by
                // 0.00005; the rest is slack for binary fractions. All three values must fit at
                // the same offset, so a mix of seconds does not pass.
                matched = std::abs(pressure - e.pressure) <= 0.0051 &&
                          std::abs(temperature - e.temperature) <= 0.0051 &&
                          std::abs(turbidity - e.turbidity) <= 0.000051;
            }
            QVERIFY2(matched, line.constData());
            // Depth from the pressure as shown, at the default water constants.
            QCOMPARE(o.value(QStringLiteral("third")).toDouble(),
                     std::round((pressure - 100.0) / 1.025 / 9.8 * 1000.0) / 1000.0);
        }
    }

    // Without --count the program goes on until the signal.
    void live_csv_interrupted_endsCleanly() {
        QTemporaryDir home;
        QVERIFY(home.isValid() && makeHome(home.path()));
        pelago::test::SimProcess sim({});
        QVERIFY(!sim.devicePath().isEmpty());
        QProcess cli;
        pelago::test::startCli(cli, {QStringLiteral("--port"), sim.devicePath(), QStringLiteral("live")},
                               home.path());
        QByteArray out;
        // Three lines are the header and two readings, so the signal arrives while readings are
        // flowing. The wait also gives up when the program ends early.
        while (out.count('\n') < 3 && cli.waitForReadyRead(20000))
            out += cli.readAllStandardOutput();
        QVERIFY2(out.count('\n') >= 3, out.constData());
        ::kill(pid_t(cli.processId()), SIGINT);
        QVERIFY(cli.waitForFinished(10000));
        // A process that dies of the signal itself is reported as CrashExit, so this shows that
        // SIGINT was handled.
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 0);
        // Output from between the last read and the end belongs to the text as well; without it
        // the last line could be cut short and miss the pattern.
        out += cli.readAllStandardOutput();
        const QList<QByteArray> lines = out.trimmed().split('\n');
        QCOMPARE(lines.first(), QByteArray("time,pressure_kPa,temperature_C,third,turbidity"));
        for (qsizetype i = 1; i < lines.size(); ++i)
            QVERIFY2(
                QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d+\\.\\d\\d,"
                                                  "-?\\d+\\.\\d\\d,\\d+\\.\\d{3},\\d+\\.\\d{4}$"))
                    .match(QString::fromLatin1(lines[i]))
                    .hasMatch(),
                lines[i].constData());
    }
};

// This main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(CliLivePtyTest)
#include "test_cli_live_pty.moc"
