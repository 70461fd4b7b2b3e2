// pelago-cli tides and tide-predict on a synthetic 30-day recording of known constituents with a
// surge, waves and noise.
#include "cli_process.h"
#include "tide_fixture.h"

#include "tide/tide_constituents.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace pelago;
using namespace pelago::test;

namespace {

// The list is in the form --constituents takes. It has to name each constituent of the fixture's
// truth, since the named row looks for them all in the result.
const QString kNamed = QStringLiteral("M2,S2,N2,K1,O1,Q1,M4,MS4");

// Gives the seconds from 2000-01-01 00:00:00 on the recording's own clock, the time scale on which
// the fixture's surgeAt and tideAt are called here. "2000-01-02 00:00:30" gives 86430. A text in
// another format makes an invalid date, for which secsTo returns 0.
double clockSecondsOf(const QByteArray& text) {
    const QDateTime t =
        QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return double(QDateTime(QDate(2000, 1, 1), QTime(0, 0)).secsTo(t));
}

} // namespace

// The tests start the command line program as a process of its own and judge its exit code, its
// output and the files it leaves beside the recording. The recording is written once and shared;
// the tests that need an analysis run it again themselves, so they do not depend on each other's
// order.
class TestTidesCli : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void tides_recoversKnownConstituents_data();
    void tides_recoversKnownConstituents();
    void tides_residualRecoversSurge();
    void tidePredict_reproducesTheTide();
    void tides_refusesBadOptions_data();
    void tides_refusesBadOptions();

  private:
    QJsonObject analyse(const QStringList& extra);

    QTemporaryDir dir_;
    // Path of the recording, set in initTestCase; the names of the result files are derived from
    // it.
    QString csv_;
};

void TestTidesCli::initTestCase() {
    // Qt Test runs initTestCase first and skips the tests if it fails, so they can rely on the
    // recording being there.
    QVERIFY(dir_.isValid());
    csv_ = dir_.filePath(QStringLiteral("T0001.CSV"));
    QVERIFY(tide_fixture::writeRecording(csv_));
}

// Runs tides with the fixed offset +08:00 and returns the JSON object it prints. The extra
// arguments go at the end of the command line.
QJsonObject TestTidesCli::analyse(const QStringList& extra) {
    const CliRun run = runCli(QStringList{QStringLiteral("tides"), csv_, QStringLiteral("--utc-offset"),
                                          QStringLiteral("+08:00"), QStringLiteral("--json")} +
                                  extra,
                              dir_.path());
    // A failed run is only reported here. Output that is not JSON becomes an empty object, and the
    // caller then fails on the values it looks for, with the program's own message already in the
    // log.
    if (run.exitCode != 0) qWarning("%s", run.err.constData());
    return QJsonDocument::fromJson(run.out).object();
}

void TestTidesCli::tides_recoversKnownConstituents_data() {
    QTest::addColumn<QStringList>("extra");
    // Without --constituents the choice is left to the program, which must still include those of
    // the truth.
    QTest::newRow("auto") << QStringList{};
    QTest::newRow("named") << QStringList{QStringLiteral("--constituents"), kNamed};
}

void TestTidesCli::tides_recoversKnownConstituents() {
    QFETCH(QStringList, extra);
    const QJsonObject result = analyse(extra);
    QVERIFY(result.contains(QStringLiteral("meanLevel")) && result.contains(QStringLiteral("residualRms")));
    QCOMPARE(result.value(QStringLiteral("series")).toString(),
             dir_.filePath(QStringLiteral("T0001_tide.csv")));
    const QJsonArray constituents = result.value(QStringLiteral("constituents")).toArray();
    // The loop goes through the truth and not through the result, so constituents found beyond it
    // do not fail the test.
    for (const ConstituentFit& truth : tide_fixture::truth()) {
        QJsonObject found;
        for (const QJsonValue& c : constituents)
            if (c[QStringLiteral("name")].toString() == truth.name) found = c.toObject();
        QVERIFY2(!found.isEmpty(), qPrintable(truth.name));
        const double amplitude = found[QStringLiteral("amplitude")].toDouble();
        const double phase = found[QStringLiteral("phase")].toDouble();
        const QString seen = QStringLiteral("%1: %2 m %3°").arg(truth.name).arg(amplitude).arg(phase);
        QVERIFY2(std::abs(amplitude - truth.amplitudeM) <= 0.002, qPrintable(seen));
        // Phases are angles, so their difference is brought into the range from -180 to 180 first.
        // With 359.5 found and 0.2 expected the plain difference is 359.3, but the remainder is
        // -0.7 and passes.
        QVERIFY2(std::abs(std::remainder(phase - truth.phaseDeg, 360.0)) <= 1.0, qPrintable(seen));
        // The intervals cover the error and the constituent stands out of the noise.
        QVERIFY2(found[QStringLiteral("amplitudeCi")].toDouble() >= 0.0 &&
                     found[QStringLiteral("amplitudeCi")].toDouble() < 0.01,
                 qPrintable(seen));
        QVERIFY2(found[QStringLiteral("snr")].toDouble() > 10.0, qPrintable(seen));
        // The frequency is checked against the program's own table, looked up by name; the small
        // tolerance leaves room for the number's way through text.
        QVERIFY(std::abs(found[QStringLiteral("frequency")].toDouble() -
                         tideConstituents()[tideConstituentIndex(truth.name)].frequencyCph()) < 1e-9);
    }
}

void TestTidesCli::tides_residualRecoversSurge() {
    // The constituents are named so that the residual does not depend on the automatic choice.
    const QJsonObject result = analyse({QStringLiteral("--constituents"), kNamed});
    QFile series(result.value(QStringLiteral("series")).toString());
    QVERIFY(series.open(QIODevice::ReadOnly));
    // Reading the header here also moves past it, so the loop below meets data lines only.
    QCOMPARE(series.readLine().trimmed(), QByteArray("time,observed,predicted,residual"));
    std::vector<double> residual, surge;
    while (!series.atEnd()) {
        const QList<QByteArray> f = series.readLine().trimmed().split(',');
        // Leaves the slot on a line with another number of fields, before the accesses by index
        // below.
        QCOMPARE(f.size(), 4);
        // The residual must be observed less predicted. The three columns are read back from
        // separately printed decimals, so the sum closes only to within rounding.
        QVERIFY(std::abs(f[1].toDouble() - f[2].toDouble() - f[3].toDouble()) < 2e-4);
        residual.push_back(f[3].toDouble());
        surge.push_back(tide_fixture::surgeAt(clockSecondsOf(f[0])));
    }
    // Ten-minute levels over 30 days, less the two half-filled ends.
    QVERIFY(residual.size() >= 4318 && residual.size() <= 4321);
    // Thirty days of ten-minute levels are 30 x 24 x 6 = 4320 steps, and at least 4318 are present
    // at this point, so the divisions by the size are sound.
    double meanResidual = 0, meanSurge = 0;
    for (size_t i = 0; i < residual.size(); ++i) {
        meanResidual += residual[i] / double(residual.size());
        meanSurge += surge[i] / double(residual.size());
    }
    double squares = 0;
    // Both series are compared about their own means, because the average of the surge has gone
    // into the fitted mean level and is absent from the residual. Without this step that constant
    // offset would count as an error at each time.
    for (size_t i = 0; i < residual.size(); ++i)
        squares += std::pow((residual[i] - meanResidual) - (surge[i] - meanSurge), 2);
    const double rms = std::sqrt(squares / double(residual.size()));
    QVERIFY2(rms < 0.01, qPrintable(QString::number(rms)));
    // The mean level holds the surge's average.
    QVERIFY(std::abs(result.value(QStringLiteral("meanLevel")).toDouble() - tide_fixture::kMeanLevelM -
                     meanSurge) < 0.002);
}

void TestTidesCli::tidePredict_reproducesTheTide() {
    // The analysis has to come first: it writes the file of constituents that tide-predict reads
    // below.
    const QJsonObject result = analyse({QStringLiteral("--constituents"), kNamed});
    // The fitted mean level holds the surge's average, which the true tide has not.
    const double meanShift = result.value(QStringLiteral("meanLevel")).toDouble() - tide_fixture::kMeanLevelM;
    // The shift is subtracted from the predictions later, so it is bounded here; otherwise a badly
    // wrong mean level would cancel out unnoticed.
    QVERIFY(std::abs(meanShift) < 0.05);
    // The offset is the one used for the analysis, so the printed times are on the recording's
    // clock and can be handed to the fixture.
    const CliRun run =
        runCli({QStringLiteral("tide-predict"), dir_.filePath(QStringLiteral("T0001_constituents.csv")),
                QStringLiteral("--from"), QStringLiteral("2024-05-10 00:00"), QStringLiteral("--to"),
                QStringLiteral("2024-05-12 00:00"), QStringLiteral("--step"), QStringLiteral("1h"),
                QStringLiteral("--utc-offset"), QStringLiteral("+08:00")},
               dir_.path());
    QCOMPARE(run.exitCode, 0);
    // Trimming removes the final line break, which would otherwise add an empty line to the list
    // and to its count.
    QList<QByteArray> lines = run.out.trimmed().split('\n');
    QCOMPARE(lines.takeFirst().trimmed(), QByteArray("time,level"));
    // Two days in steps of one hour are 48 intervals and, with both ends included, 49 levels.
    QCOMPARE(lines.size(), 49);
    QVERIFY(lines.first().startsWith("2024-05-10 00:00:00,") &&
            lines.last().startsWith("2024-05-12 00:00:00,"));
    std::vector<double> times, predicted;
    for (const QByteArray& line : lines) {
        times.push_back(clockSecondsOf(line.split(',')[0]));
        predicted.push_back(line.split(',')[1].trimmed().toDouble());
    }
    const std::vector<double> truth = tide_fixture::tideAt(times);
    // Taking off meanShift moves the prediction from the fitted mean level to the fixture's, which
    // leaves the error of the tide itself to be held within 5 mm.
    for (size_t i = 0; i < truth.size(); ++i)
        QVERIFY2(
            std::abs(predicted[i] - meanShift - truth[i]) < 0.005,
            qPrintable(QStringLiteral("%1: %2 against %3").arg(times[i]).arg(predicted[i]).arg(truth[i])));
}

void TestTidesCli::tides_refusesBadOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reason");
    // The offset needs a sign, hours and minutes as in +08:00; a bare 8 is not taken as hours.
    QTest::newRow("offset") << QStringList{QStringLiteral("--utc-offset"), QStringLiteral("8")}
                            << QByteArray("--utc-offset");
    // M2 is known and X9 is not: one unknown name refuses the list, and the message must say
    // which.
    QTest::newRow("constituent") << QStringList{QStringLiteral("--constituents"), QStringLiteral("M2,X9")}
                                 << QByteArray("X9");
    QTest::newRow("latitude") << QStringList{QStringLiteral("--latitude"), QStringLiteral("91")}
                              << QByteArray("--latitude");
    // K2 and S2 need half a year.
    QTest::newRow("unresolvable") << QStringList{QStringLiteral("--constituents"), QStringLiteral("S2,K2")}
                                  << QByteArray("cannot tell");
}

void TestTidesCli::tides_refusesBadOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reason);
    const CliRun run = runCli(QStringList{QStringLiteral("tides"), csv_} + arguments, dir_.path());
    // An option that is wrong in itself ends with exit code 1. The pair S2,K2 is well formed and
    // fails only against the 30 days of data, which gives 3.
    QCOMPARE(run.exitCode, reason == "cannot tell" ? 3 : 1);
    QVERIFY2(run.err.contains(reason), run.err.constData());
}

QTEST_GUILESS_MAIN(TestTidesCli)
#include "test_tides_cli.moc"
