// The service commands of the command-line program against the virtual logger program on a real
// pseudo-terminal: offsets, the conductivity polynomial round trip and the memory format.
#include "app_fixture.h"
#include "cli_process.h"
#include "sim_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using pelago::test::CliRun;

// Output that is not a JSON object gives an empty one. Its numbers read as 0 and its flags as
// false, which the checks on readings, seconds and `use` reject.
QJsonObject jsonObject(const QByteArray& out) {
    return QJsonDocument::fromJson(out).object();
}

} // namespace

// The methods share one running logger and one application folder, and Qt Test runs them in the
// order declared. Calibration and polynomial are therefore switched back at the end of their
// tests, and the format, which empties the memory, comes last.
class ServiceCliPtyTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs once before the tests; if it fails, Qt Test skips them.
    void initTestCase() {
        QVERIFY(home_.isValid() && pelago::test::copyAppAssets(home_.path()));
        QVERIFY(!sim_.devicePath().isEmpty());
    }

    void calibrate_nextReadingShowsTheNewValues() {
        const CliRun run = runCli({"calibrate", "--pressure", "101.3", "--temperature", "5", "--json"});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonObject reading = jsonObject(run.out);
        // The waves move the pressure by a few kPa between seconds; uncalibrated it reads about 181 kPa.
        QVERIFY2(qAbs(reading.value("pressure").toDouble() - 101.3) < 15.0, run.out.constData());
        // Temperature gets a far narrower margin than pressure, 0.1 against 15, as the waves do
        // not move it.
        QVERIFY2(qAbs(reading.value("temperature").toDouble() - 5.0) < 0.1, run.out.constData());

        const CliRun reset = runCli({"calibrate", "--reset", "--json"});
        QVERIFY2(reset.exitCode == 0, reset.err.constData());
        // A reading still near 5 would mean that the offset had survived the reset.
        QVERIFY2(jsonObject(reset.out).value("temperature").toDouble() > 10.0, reset.out.constData());
    }

    void conductivity_setThenReadBack() {
        const CliRun set = runCli({"conductivity", "--set", "0.5,-2,0.25,0,3,0.001"});
        QVERIFY2(set.exitCode == 0, set.err.constData());
        // The command prints the coefficients in the form they were given, with no padding zeros,
        // and ends the line.
        QCOMPARE(set.out, QByteArray("0.5,-2,0.25,0,3,0.001\n"));

        const CliRun read = runCli({"conductivity", "--json"});
        QVERIFY2(read.exitCode == 0, read.err.constData());
        const QJsonObject polynomial = jsonObject(read.out);
        QCOMPARE(polynomial.value("use").toBool(), true);
        // The extra parentheses keep the macro from taking the commas inside the braces as
        // argument separators.
        QCOMPARE(polynomial.value("coefficients").toArray(), (QJsonArray{0.5, -2, 0.25, 0, 3, 0.001}));

        const CliRun off = runCli({"conductivity", "--off"});
        QVERIFY2(off.exitCode == 0, off.err.constData());
        QCOMPARE(off.out, QByteArray("off\n"));
    }

    void format_refusesWithoutYes_thenEmptiesTheFileList() {
        const CliRun refused = runCli({"format"});
        QCOMPARE(refused.exitCode, 1);
        const CliRun before = runCli({"list", "--json"});
        // The list must hold files here. That shows the refused format erased nothing, and it
        // gives the empty list at the end its meaning.
        QVERIFY2(before.exitCode == 0, before.err.constData());
        QVERIFY(!QJsonDocument::fromJson(before.out).array().isEmpty());

        const CliRun format = runCli({"format", "--yes", "--json"});
        QVERIFY2(format.exitCode == 0, format.err.constData());
        // The virtual logger stays silent for 3 s after a format.
        const double seconds = jsonObject(format.out).value("seconds").toDouble();
        // The lower bound fails if the command returns without waiting out the silence; the upper
        // one leaves room for the exchange around it.
        QVERIFY2(seconds >= 2.5 && seconds < 10.0, format.out.constData());

        const CliRun after = runCli({"list", "--json"});
        QVERIFY2(after.exitCode == 0, after.err.constData());
        QCOMPARE(QJsonDocument::fromJson(after.out).array(), QJsonArray());
    }

  private:
    // The command against the virtual logger, in this test's application folder.
    CliRun runCli(const QStringList& arguments) {
        // The port option goes in front of the command's own arguments, so callers begin with the
        // command name.
        return pelago::test::runCli(QStringList{QStringLiteral("--port"), sim_.devicePath()} + arguments,
                                    home_.path());
    }

    QTemporaryDir home_;
    // One empty option list: the logger runs on its defaults. The program starts with the test
    // object, before initTestCase() asks for its path.
    pelago::test::SimProcess sim_{{}};
};

QTEST_GUILESS_MAIN(ServiceCliPtyTest)
#include "test_service_cli_pty.moc"
