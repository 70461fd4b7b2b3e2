/*
 * Runs WaveCalculation on synthetic pressure records and checks its outcome, its callbacks, the
 * figures it keeps in memory and the CSV files it leaves. A test writes data files under a base
 * path in a temporary folder, builds parameters for that same base, runs the calculation with a
 * recording status and reads the files back as raw lines. The record is written before the run,
 * and the line count handed over is one more than the number of samples. Expected values are
 * worked out from the synthetic sea rather than copied from earlier output. Tests share no state,
 * so they can run singly or in another order.
 */
#include "wave_fixture.h"

#include "wave/pressure_response.h"
#include "wave/wave_calculation.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pelago;
using namespace wave_fixture;

namespace {

// Keeps the callbacks in the order they arrive, one list per kind, so a test can check the
// sequence as well as the values. An empty list proves that the callback never came. The lists are
// not cleared between runs, so two runs given the same object add up.
class RecordedStatus : public CalculationStatus {
  public:
    QList<int> rates;
    QStringList modes;
    QList<int> windows;
    QStringList failures;
    void rateFound(int f) override { rates << f; }
    void modeFound(const QString& text) override { modes << text; }
    void windowsDone(int count) override { windows << count; }
    void failed(const QString& text) override { failures << text; }
};

// Splits at LF only and leaves the CR on each line, which lets the tests check for CR LF. The LF
// at the end of the file yields one empty last piece, which is dropped; further blank lines would
// still count. A file that cannot be opened gives an empty list, the same as an empty file, so
// check the size before indexing.
QList<QByteArray> fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

// Valid parameters that a test then spoils or extends one at a time. The density is in g/cm³, so
// 1.025 counts as 1025 kg/m³, and the offset is added to the absolute pressure: 150 kPa with -100
// leaves 50 kPa of water.
WaveCalculation::Parameters parametersFor(const QString& base, qint64 lineCount, const QString& logPath) {
    WaveCalculation::Parameters p;
    p.csvPath = base + QStringLiteral(".CSV");
    p.basePath = base;
    p.lineCount = lineCount;
    p.densityGcm3 = 1.025;
    p.gravity = 9.8;
    p.offsetKPa = -100.0;
    p.seaBedM = 0.85;
    p.intervalSetting = 1;
    p.logPath = logPath;
    return p;
}

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. A failed QCOMPARE or QVERIFY returns from the slot
// at once, so the size checks protect the indexing that follows them.
class TestWaveCalculation : public QObject {
    Q_OBJECT
  private slots:
    // Continuous, one window a minute: progress after the first window, then at every 19th; one
    // results line per window, N surface lines per window, CR LF throughout.
    void continuous_resultsAndProgress() {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("rec"));
        const std::vector<Sample> samples = continuous(2, 6000, 1);
        QVERIFY(writeDataFiles(base, samples));
        RecordedStatus status;
        WaveCalculation calc;
        const auto outcome =
            calc.run(parametersFor(base, 6001, dir.filePath(QStringLiteral("runmessage.txt"))), status);
        QCOMPARE(outcome, WaveCalculation::Outcome::Done);
        QVERIFY(status.failures.isEmpty());
        QCOMPARE(status.rates, QList<int>{2});
        QCOMPARE(status.modes, QStringList{QStringLiteral("连续采集模式.")});
        // At 2 Hz a window is 1024 samples and a step of one minute is 120, so about (6000 - 1024)
        // / 120 + 1 = 42 windows fit. The bounds matter more than the exact count: from 38 up to
        // 56 windows the progress list must be exactly 1, 19, 38, as 57 would add another entry.
        QVERIFY(calc.windowCount() >= 38 && calc.windowCount() < 57);
        QCOMPARE(status.windows, (QList<int>{1, 19, 38}));

        const QList<QByteArray> wave = fileLines(calc.waveFilePath());
        QCOMPARE(calc.waveFilePath(), base + QStringLiteral("_wave.csv"));
        QCOMPARE(wave.size(), 1 + calc.windowCount());
        QCOMPARE(wave[0], WaveCalculation::kWaveHeader + '\r');
        // Drops the CR first, or it would stick to the last column.
        const QList<QByteArray> first = wave[1].chopped(1).split(',');
        QCOMPARE(first.size(), 13);
        QCOMPARE(first[0], QByteArray("1"));
        // A window carries the time of its last sample, here index 1023, not that of its first.
        QCOMPARE(first[1], timeText(samples[1023].second));
        QVERIFY(first[2].toDouble() > 0.3 && first[2].toDouble() < 2.0); // H1/3 of this sea
        QCOMPARE(wave.back().split(',')[0], QByteArray::number(calc.windowCount()));
        for (const QByteArray& line : wave)
            QVERIFY(line.endsWith('\r'));

        const QList<QByteArray> sea = fileLines(calc.seaFilePath());
        // Windows overlap, so a sample is written again for every window that holds it: 38 windows
        // already make 38912 lines from 6000 samples.
        QCOMPARE(sea.size(), 1 + 1024 * calc.windowCount());
        QCOMPARE(sea[0], WaveCalculation::kSeaHeader + '\r');
        const QList<QByteArray> s1 = sea[1].chopped(1).split(',');
        QCOMPARE(s1[0], timeText(samples[0].second));
        // Column 1 is a water height in metres and column 2 a pressure in Pa, tied by density and
        // gravity.
        QVERIFY(std::abs(s1[1].toDouble() * 1025 * 9.8 - s1[2].toDouble()) < 1e-6);
        QCOMPARE(fileLines(dir.filePath(QStringLiteral("runmessage.txt"))).size(), calc.windowCount());
    }

    // A series in place of the offset: 2 Hz at a steady 150 kPa (with a swell of 64 whole periods
    // in a window) from 10:03:17, the atmosphere rising 0.001 kPa/s from 100 kPa at 10:00:00. The
    // first window's samples lie 197..708.5 s after 10:00, so its mean atmosphere is
    // 100 + 0.001 · 452.5 = 100.4525 kPa and its tide level (150 − 100.4525)·1000 / (1025 · 9.8)
    // = 4.9325535 m (4.9776008 m with the constant 100 kPa).
    void barometricSeries_replacesTheOffsetPerSample() {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("rec"));
        QVERIFY(writeDataFiles(base, continuous(2, 2048, 2, [](double t) {
                                   return 150.0 + 0.1 * std::sin(2 * M_PI * t / 8.0);
                               })));
        // 767959200 is 8888 days of 86400 s plus 36000 s, so this clock counts seconds from
        // 2000-01-01 00:00:00.
        constexpr double k1000 = 767959200; // 2024-05-02 10:00:00 on the logger's clock
        WaveCalculation::Parameters p = parametersFor(base, 2049, {});
        RecordedStatus status;
        // The same record with the constant offset comes first, as a baseline showing that the
        // later difference is due to the series alone.
        WaveCalculation constant;
        QCOMPARE(constant.run(p, status), WaveCalculation::Outcome::Done);
        QVERIFY(std::abs(constant.figures().at(0).waves.TideLevel - 4.9776008) < 1e-6);
        // The offset of -100 kPa stays set in the parameters on purpose. If the run applied it as
        // well as the series, the level would come out near (150 - 100 - 100.4525) · 1000 / 10045
        // = -5.02 m.
        p.atmosphere = std::make_shared<const BarometricSeries>(std::vector<double>{k1000, k1000 + 3600},
                                                                std::vector<double>{100.0, 103.6},
                                                                QStringLiteral("baro.csv"));
        WaveCalculation calc;
        QCOMPARE(calc.run(p, status), WaveCalculation::Outcome::Done);
        // The status was given to both runs, so this covers the baseline too.
        QVERIFY(status.failures.isEmpty());
        const WaveCalculation::WindowFigures& first = calc.figures().at(0);
        QVERIFY2(std::abs(first.waves.TideLevel - 4.9325535) < 1e-6,
                 qPrintable(QString::number(first.waves.TideLevel, 'f', 9)));
        QVERIFY(std::abs(first.spectral.depth - (4.9325535 + 0.85)) < 1e-6);
        // QCOMPARE on doubles allows only a tiny relative difference, so the file has to carry
        // nearly the full precision of the figure in memory.
        QCOMPARE(fileLines(calc.waveFilePath()).at(1).split(',').value(11).toDouble(), first.waves.TideLevel);
    }

    // A series that does not cover the data stops the run before any result file exists.
    void barometricSeries_uncovered_refusedWithoutFiles_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("said");
        constexpr double k1000 = 767959200;
        // The two points at 10:00 and 13:00 enclose the whole record, which lasts 1024 s from
        // 10:03:17. The refusal therefore comes from the width of the gap, not from missing ends.
        QTest::newRow("gap of 3 h") << k1000 << k1000 + 3 * 3600
                                    << QStringLiteral(
                                           "barometric series refused: baro.csv has a gap of 3.0 h (at most "
                                           "2.0 h are bridged): no atmospheric pressure from 2024-05-02 "
                                           "10:00:00 to 2024-05-02 13:00:00");
        // The series starts at 10:05:00 and outlasts the record, so just the first 103 s are
        // uncovered. That is enough to refuse the whole run.
        QTest::newRow("starts after the data")
            << k1000 + 300 << k1000 + 3600
            << QStringLiteral("barometric series refused: baro.csv starts after the records: no atmospheric "
                              "pressure from 2024-05-02 10:03:17 to 2024-05-02 10:05:00");
    }
    void barometricSeries_uncovered_refusedWithoutFiles() {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("rec"));
        QVERIFY(writeDataFiles(base, continuous(2, 2048, 2)));
        WaveCalculation::Parameters p = parametersFor(base, 2049, {});
        p.atmosphere = std::make_shared<const BarometricSeries>(
            std::vector<double>{from, to}, std::vector<double>{100.0, 101.0}, QStringLiteral("baro.csv"));
        RecordedStatus status;
        WaveCalculation calc;
        QCOMPARE(calc.run(p, status), WaveCalculation::Outcome::Failed);
        QCOMPARE(status.failures, QStringList{said});
        // Without a sort flag QDir ignores case when ordering names, so "rec.cs_" precedes
        // "rec.CSV" because '_' sorts before 'v'.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"rec.cs_", "rec.CSV"}));
    }

    // The spectral files beside the zero-crossing ones: one line per window with the engine's band
    // and rule, the spectrum at 1/64 Hz steps. The fixture's sea has pressure heads of 0.35 m and
    // 0.2 m at 9.3 s and 6.1 s below the cut-off (3.7 s and 2.3 s above it), so Hm0 is
    // 4·√(Σ (a/R)²/2) with R the pressure response at the window's depth.
    void continuous_spectralFilesBesideTheWaveFiles() {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("rec"));
        QVERIFY(writeDataFiles(base, continuous(4, 6000, 4)));
        RecordedStatus status;
        WaveCalculation calc;
        QCOMPARE(calc.run(parametersFor(base, 6001, {}), status), WaveCalculation::Outcome::Done);
        const QList<QByteArray> wave = fileLines(calc.waveFilePath());
        const QList<QByteArray> spectral = fileLines(base + QStringLiteral("_spectral.csv"));
        QCOMPARE(calc.spectralFilePath(), base + QStringLiteral("_spectral.csv"));
        QCOMPARE(spectral.size(), wave.size());
        QCOMPARE(spectral[0], WaveCalculation::kSpectralHeader + '\r');
        QCOMPARE(int(calc.figures().size()), calc.windowCount());
        for (int w = 1; w < spectral.size(); ++w) {
            const QList<QByteArray> f = spectral[w].chopped(1).split(',');
            QCOMPARE(f.size(), 12);
            QCOMPARE(f[0], QByteArray::number(w));
            QCOMPARE(f[1], wave[w].split(',')[1]); // the same window's end time
            QCOMPARE(f.mid(9), (QList<QByteArray>{"engine", "0.235", "none"}));
            const double depth = f[8].toDouble();
            const double tide = wave[w].split(',')[11].toDouble();
            QVERIFY(std::abs(depth - (tide + 0.85)) < 1e-6);
            // The cut-off and depth are taken from the line itself, since both can differ from
            // window to window.
            const double fc = f[7].toDouble();
            double m0 = 0;
            for (const auto& [head, period] : {std::pair{0.35, 9.3}, {0.2, 6.1}, {0.08, 3.7}, {0.03, 2.3}}) {
                // Components at or above the cut-off add nothing to the expected variance.
                if (1 / period >= fc) continue;
                const double k = pressure_response::waveNumber(2 * M_PI / period, depth, 9.8);
                // The head is a pressure amplitude at the sensor; dividing by the response gives
                // the surface amplitude a, whose variance is a²/2. With a response of 1 the two
                // longer swells would give 4·√((0.35² + 0.2²) / 2) = 1.14 m; the real response is
                // below 1 and raises that.
                m0 += std::pow(head / pressure_response::response(k, 0.85, depth), 2) / 2;
            }
            const double hm0 = f[2].toDouble();
            QVERIFY2(std::abs(hm0 - 4 * std::sqrt(m0)) < 0.02 * hm0, spectral[w].constData());
            // The spectrum step limits the peak period: the bin nearest 1/9.3 Hz is 7/64 Hz, or
            // 9.14 s. The neighbouring bins, at 10.67 s and 8 s, would fail this tolerance.
            QVERIFY2(std::abs(f[3].toDouble() - 9.3) < 0.5, spectral[w].constData()); // Tp
            QCOMPARE(calc.figures()[size_t(w - 1)].spectral.hm0, hm0);
        }
        const QList<QByteArray> spectrum = fileLines(calc.spectrumFilePath());
        QCOMPARE(spectrum[0], WaveCalculation::kSpectrumHeader + '\r');
        constexpr int kBins = 2048 / 8 / 2 + 1; // 0 Hz to 2 Hz at 1/64 Hz
        QCOMPARE(spectrum.size(), 1 + kBins * calc.windowCount());
        // Skips the header and the 129 lines of window 1, then takes bin 3 of window 2, so both
        // the window number and the restart of the frequencies are checked.
        const QList<QByteArray> bin3 = spectrum[1 + kBins + 3].split(',');
        QCOMPARE(bin3[0], QByteArray("2"));
        QCOMPARE(bin3[1].toDouble(), 3.0 / 64);
    }

    // With bursts the first progress report is 0, where a continuous record starts at 1; the next
    // comes at 19, and 20 windows end before 38.
    void bursts_progressStartsAtZero() {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("rec"));
        const std::vector<Sample> samples = bursts(4, 2048, 1800, 300, 20);
        QVERIFY(writeDataFiles(base, samples));
        RecordedStatus status;
        WaveCalculation calc;
        QCOMPARE(calc.run(parametersFor(base, qint64(samples.size()) + 1, {}), status),
                 WaveCalculation::Outcome::Done);
        QCOMPARE(status.rates, QList<int>{4});
        // The mode is reported twice, first without and then with its timing: 2048 samples at 4 Hz
        // last 512 s, which leaves 1288 s of the 1800 s cycle.
        QCOMPARE(status.modes, (QStringList{QStringLiteral("间歇采集模式."),
                                            QStringLiteral("间歇采集模式,工作 512 S, 休息 1288 S.")}));
        QCOMPARE(calc.windowCount(), 20);
        QCOMPARE(status.windows, (QList<int>{0, 19}));
        // One window per burst, without overlap, so no sample is repeated.
        QCOMPARE(fileLines(calc.seaFilePath()).size(), 1 + 2048 * 20);
    }

    // Parameters that would divide by zero or make no sense end the run with a text and no files.
    void badParameters_reported_data() {
        QTest::addColumn<double>("density");
        QTest::addColumn<double>("gravity");
        QTest::addColumn<double>("seaBed");
        QTest::newRow("density 0") << 0.0 << 9.8 << 0.85;
        QTest::newRow("gravity 0") << 1.025 << 0.0 << 0.85;
        QTest::newRow("below the bed") << 1.025 << 9.8 << -0.01;
    }
    void badParameters_reported() {
        QFETCH(double, density);
        QFETCH(double, gravity);
        QFETCH(double, seaBed);
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("rec"));
        // Holds more than the 1024 samples of one window, so the parameters are the only reason to
        // fail.
        QVERIFY(writeDataFiles(base, continuous(2, 1100, 2)));
        auto p = parametersFor(base, 1101, {});
        p.densityGcm3 = density;
        p.gravity = gravity;
        p.seaBedM = seaBed;
        RecordedStatus status;
        WaveCalculation calc;
        QCOMPARE(calc.run(p, status), WaveCalculation::Outcome::Failed);
        QCOMPARE(status.failures.size(), 1);
        QVERIFY(status.failures[0].contains(QStringLiteral("计算参数错误")));
        // No rate was reported, so the parameters are refused before the sampling rate is
        // announced.
        QVERIFY(status.rates.isEmpty());
        QVERIFY(!QFile::exists(calc.waveFilePath()));
    }

    // A result file or log that cannot be written ends the run with a text naming it.
    void writeFault_reported_data() {
        QTest::addColumn<QString>("blocked");
        QTest::newRow("surface file") << QStringLiteral("rec_sea.csv");
        QTest::newRow("results file") << QStringLiteral("rec_wave.csv");
        QTest::newRow("log") << QStringLiteral("runmessage.txt");
    }
    void writeFault_reported() {
        QFETCH(QString, blocked);
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("rec"));
        QVERIFY(writeDataFiles(base, continuous(2, 2000, 2)));
        // A folder of that name blocks writing whatever rights the user running the test has.
        QVERIFY(QDir(dir.path()).mkdir(blocked)); // a folder where the file should go
        RecordedStatus status;
        WaveCalculation calc;
        QCOMPARE(calc.run(parametersFor(base, 2001, dir.filePath(QStringLiteral("runmessage.txt"))), status),
                 WaveCalculation::Outcome::Failed);
        QCOMPARE(status.failures.size(), 1);
        QVERIFY2(status.failures[0].contains(dir.filePath(blocked)), qPrintable(status.failures[0]));
    }

    // A run that fails after its result files were begun leaves the results of the run before as
    // they were, and no temporary file behind.
    void failedRun_keepsEarlierResults() {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("rec"));
        const std::vector<Sample> samples = bursts(4, 2048, 1800, 300, 3);
        QVERIFY(writeDataFiles(base, samples));
        for (const char* suffix : {"_wave.csv", "_sea.csv"}) {
            // Closed at the end of each pass, so the text is on disk before the run starts.
            QFile earlier(base + QLatin1String(suffix));
            QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier results\r\n") > 0);
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("runmessage.txt"))); // the first window's log fails
        RecordedStatus status;
        WaveCalculation calc;
        QCOMPARE(calc.run(parametersFor(base, qint64(samples.size()) + 1,
                                        dir.filePath(QStringLiteral("runmessage.txt"))),
                          status),
                 WaveCalculation::Outcome::Failed);
        QCOMPARE(status.windows, QList<int>{0}); // the files were begun
        QCOMPARE(fileLines(calc.waveFilePath()), QList<QByteArray>{"earlier results\r"});
        QCOMPARE(fileLines(calc.seaFilePath()), QList<QByteArray>{"earlier results\r"});
        // The blocking folder is not listed, as only files are asked for. QDir::Name alone
        // respects case, so here "rec.CSV" comes before "rec.cs_".
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"rec.CSV", "rec.cs_", "rec_sea.csv", "rec_wave.csv"}));
    }

    // An absent record is an outcome of its own, not a failure: the parameters are valid, and
    // neither a failure text nor a rate is reported.
    void missingData_noData() {
        QTemporaryDir dir;
        RecordedStatus status;
        WaveCalculation calc;
        QCOMPARE(calc.run(parametersFor(dir.filePath(QStringLiteral("none")), 0, {}), status),
                 WaveCalculation::Outcome::NoData);
        QVERIFY(status.failures.isEmpty() && status.rates.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWaveCalculation)
#include "test_wave_calculation.moc"
