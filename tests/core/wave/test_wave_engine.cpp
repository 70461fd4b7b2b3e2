#include "wave/fft.h"
#include "wave/real_format.h"
#include "wave/surface_synthesis.h"
#include "wave/wave_engine.h"
#include "wave/wave_statistics.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <random>

using namespace pelago;

namespace {

constexpr double kRho = 1025.0;
constexpr double kG = 9.8;

// Fills the engine's pressure with ρg·(depth + head(t)) in Pa.
template <typename Head> void fillHead(WaveEngine& engine, int n, double dt, double depth, Head head) {
    for (int i = 0; i < n; ++i)
        engine.pressure()[i] = kRho * kG * (depth + head(i * dt));
}

// A sea of many components with random phases, as a recorded window looks.
double randomSea(double t, unsigned seed) {
    static std::vector<double> amp, freq, ph;
    static unsigned madeFor = ~0u;
    if (madeFor != seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0, 1);
        amp.clear(), freq.clear(), ph.clear();
        for (int i = 0; i < 60; ++i) {
            const double f = 0.04 + 0.5 * u(rng);
            freq.push_back(f);
            amp.push_back(0.3 * std::exp(-std::pow((f - 0.12) / 0.05, 2)) + 0.01 * u(rng));
            ph.push_back(6.283 * u(rng));
        }
        madeFor = seed;
    }
    double v = 0;
    for (size_t i = 0; i < amp.size(); ++i)
        v += amp[i] * std::cos(2 * M_PI * freq[i] * t + ph[i]);
    return v;
}

// Surface samples that make waves of the given heights (and crest lengths) after a first, empty
// wave: each wave is a trough −h/2, `crest` samples of +h/2, then a tiny positive sample, so no
// wave's extremes reach into its neighbour's.
std::vector<double> waveSeries(const std::vector<std::pair<double, int>>& waves) {
    constexpr double tiny = 1e-6;
    std::vector<double> eta{tiny};
    for (const auto& [h, crest] : waves) {
        eta.push_back(-h / 2);
        for (int i = 0; i < crest; ++i)
            eta.push_back(h / 2);
        eta.push_back(tiny);
    }
    eta.push_back(-tiny); // closes the last wave
    return eta;
}

} // namespace

// Leaves digits on the stack below the caller, as an earlier call may: a formatter that reads past
// the characters it converted picks them up.
Q_NEVER_INLINE void fillStackWithDigits() {
    volatile char area[4096];
    for (volatile char& c : area)
        c = '7';
}

class TestWaveEngine : public QObject {
    Q_OBJECT
  private slots:
    void realText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("zero") << 0.0 << QByteArray("0");
        QTest::newRow("negative zero") << -0.0 << QByteArray("0");
        QTest::newRow("integer") << 100.0 << QByteArray("100");
        QTest::newRow("tenth") << 0.1 << QByteArray("0.1");
        QTest::newRow("sum rounds") << 0.1 + 0.2 << QByteArray("0.3");
        QTest::newRow("third") << 1.0 / 3 << QByteArray("0.333333333333333");
        QTest::newRow("big third") << 10000.0 / 3 << QByteArray("3333.33333333333");
        QTest::newRow("negative") << -0.25 << QByteArray("-0.25");
        QTest::newRow("smallest fixed") << 0.00001 << QByteArray("0.00001");
        QTest::newRow("below fixed") << 0.0000099 << QByteArray("9.9E-6");
        QTest::newRow("micro") << 1e-6 << QByteArray("1E-6");
        QTest::newRow("negative exponent form") << -1.5e-7 << QByteArray("-1.5E-7");
        QTest::newRow("15 digits") << 123456789012345.0 << QByteArray("123456789012345");
        QTest::newRow("16 digits") << 1e15 << QByteArray("1E15");
        QTest::newRow("rounded up to next power") << 9.9999999999999999e-6 << QByteArray("0.00001");
        QTest::newRow("energy") << 6815382.63848763 << QByteArray("6815382.63848763");
    }
    void realText() {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        fillStackWithDigits();
        QCOMPARE(pelago::realText(value), text);
    }

    void fixedText() {
        QByteArray out;
        appendFixed(out, 1.23456, 4);
        out += ' ';
        appendFixed(out, 6815382.63848763, 1);
        out += ' ';
        appendFixed(out, -0.00001, 4);
        QCOMPARE(out, QByteArray("1.2346 6815382.6 0.0000"));
    }

    // With the exact full turn the transform is the DFT; with the engine's rounded one it stays
    // within the rounding of the angle.
    void fft_matchesDirectTransform_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("turn");
        QTest::addColumn<double>("tolerance");
        for (int n : {2, 16, 512}) {
            QTest::addRow("exact N=%d", n) << n << 2 * M_PI << 1e-11;
            QTest::addRow("rounded N=%d", n) << n << WaveEngine::kTwoPi << 1e-3;
        }
    }
    void fft_matchesDirectTransform() {
        QFETCH(int, n);
        QFETCH(double, turn);
        QFETCH(double, tolerance);
        std::mt19937 rng{static_cast<unsigned>(n)};
        std::uniform_real_distribution<double> u(-1, 1);
        std::vector<double> re(static_cast<size_t>(n)), im(static_cast<size_t>(n)), x(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            re[size_t(i)] = x[size_t(i)] = u(rng);
        Fft(n, turn).transform(re.data(), im.data(), Fft::Direction::Forward);
        for (int k = 0; k < n; ++k) {
            double dr = 0, di = 0;
            for (int j = 0; j < n; ++j) {
                const double a = 2 * M_PI * k * j / n;
                dr += x[size_t(j)] * std::cos(a);
                di -= x[size_t(j)] * std::sin(a);
            }
            QVERIFY2(std::abs(re[size_t(k)] - dr) < tolerance && std::abs(im[size_t(k)] - di) < tolerance,
                     qPrintable(QStringLiteral("bin %1").arg(k)));
        }
        // The inverse undoes the forward transform up to the factor N.
        if (turn == 2 * M_PI) {
            Fft(n, turn).transform(re.data(), im.data(), Fft::Direction::Inverse);
            for (int i = 0; i < n; ++i)
                QVERIFY(std::abs(re[size_t(i)] / n - x[size_t(i)]) < 1e-13);
        }
    }

    // ω² = g·k·tanh(k·h), g = 9.81, h = 20 m.
    void bisection_solvesDispersion_data() {
        QTest::addColumn<double>("omega");
        QTest::addColumn<double>("k");
        QTest::newRow("1 rad/s") << 1.0 << 0.10503601;
        QTest::newRow("2 rad/s") << 2.0 << 0.40774726;
        QTest::newRow("3 rad/s") << 3.0 << 0.91743119;
    }
    void bisection_solvesDispersion() {
        QFETCH(double, omega);
        QFETCH(double, k);
        const auto g = [&](double x) { return omega * omega - 9.81 * x * std::tanh(x * 20.0); };
        const double found = WaveEngine::bisect(g);
        QVERIFY(std::abs(g(found)) <= WaveEngine::kBisectionTolerance);
        QVERIFY2(std::abs(found - k) < 2e-5, qPrintable(QString::number(found, 'g', 10)));
        // No sign change on [0, 15]: 0.
        QCOMPARE(WaveEngine::bisect([](double x) { return 1.0 + x; }), 0.0);
    }

    // The fast synthesis reproduces the literal double sum to rounding at every window length.
    void fastSurface_matchesLiteralSum_data() {
        QTest::addColumn<int>("n");
        for (int n : {512, 1024, 2048, 4096, 8192})
            QTest::addRow("N=%d", n) << n;
    }
    void fastSurface_matchesLiteralSum() {
        QFETCH(int, n);
        const double dt = 512.0 / n;
        WaveEngine fast, literal;
        literal.setSurfaceMethod(WaveEngine::SurfaceMethod::LiteralSum);
        WaveResult rf, rl;
        for (WaveEngine* e : {&fast, &literal}) {
            e->setWater(kRho, kG);
            fillHead(*e, n, dt, 9.0, [&](double t) { return randomSea(t, unsigned(n)) + 0.0002 * t; });
        }
        fast.analyseWindow(n, rf, dt, 0.85);
        literal.analyseWindow(n, rl, dt, 0.85);
        double worst = 0;
        for (int i = 0; i < n; ++i)
            worst = std::max(worst, std::abs(fast.surface()[i] - literal.surface()[i]));
        QVERIFY2(worst <= 1e-9, qPrintable(QStringLiteral("largest difference %1 m").arg(worst)));
        QVERIFY(literal.lastCutOffHz() > 0);
        QCOMPARE(fast.waveCount(), literal.waveCount());
        QCOMPARE(rf.HmaxStart, rl.HmaxStart);
        QVERIFY(std::abs(rf.H13 - rl.H13) < 1e-9);
    }

    // Whole cycles above the cut-off pass unamplified: the surface is the detrended head; every
    // complete wave is one period long and twice the amplitude high.
    void sinusoidAboveCutOff_givesItsWaves() {
        const int n = 4096;
        const double dt = 0.125, amplitude = 0.5, period = 8.0;
        WaveEngine engine;
        engine.setWater(kRho, kG);
        const auto head = [&](double t) { return amplitude * std::cos(2 * M_PI * t / period + 0.3); };
        fillHead(engine, n, dt, 40.0, head);
        WaveResult r;
        engine.analyseWindow(n, r, dt, 0.5);
        QVERIFY(engine.lastCutOffHz() > 0 && engine.lastCutOffHz() < 1 / period);
        double worst = 0;
        for (int i = 0; i < n; ++i)
            worst = std::max(worst, std::abs(engine.surface()[i] - head(i * dt)));
        QVERIFY2(worst < 0.02, qPrintable(QString::number(worst)));
        // 64 down-crossings: the partial first wave counts, the tail after the last does not.
        QCOMPARE(engine.waveCount(), 64);
        QVERIFY(std::abs(r.Hmax - 2 * amplitude) < 0.03);
        QVERIFY(std::abs(r.THmax - period) <= dt);
        QVERIFY(std::abs(r.H13 - 2 * amplitude) < 0.03);
        QVERIFY(std::abs(r.T13 - period) <= dt);
        QVERIFY(r.Tmean < period); // the short first wave pulls the mean down
        QVERIFY(std::abs(r.TideLevel - 40.0) < 1e-3);
    }

    // Water so shallow that the attenuation never reaches the threshold: no cut-off, no gain, the
    // surface is the detrended head.
    void shallowWater_noCutOff() {
        const int n = 1024;
        const double dt = 0.5;
        WaveEngine engine;
        engine.setWater(kRho, kG);
        const auto head = [](double t) { return 0.01 * std::sin(2 * M_PI * t / 6.4); };
        fillHead(engine, n, dt, 0.05, head);
        WaveResult r;
        engine.analyseWindow(n, r, dt, 0.5);
        QCOMPARE(engine.lastCutOffHz(), 0.0);
        double worst = 0;
        for (int i = 0; i < n; ++i)
            worst = std::max(worst, std::abs(engine.surface()[i] - head(i * dt)));
        QVERIFY2(worst < 2e-4, qPrintable(QString::number(worst)));
        QVERIFY(std::abs(r.Hmax - 0.02) < 1e-3);
    }

    // A linear ramp leaves no residual: no waves, the tide is the mean of the line.
    void linearRamp_noWavesAndMeanTide() {
        QTemporaryDir dir;
        const int n = 1024;
        WaveEngine engine;
        engine.setWater(kRho, kG);
        engine.setLogPath(dir.filePath(QStringLiteral("runmessage.txt")));
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum += engine.pressure()[i] = 200000.0 + 10.0 * i;
        WaveResult r;
        r.Energy = 77; // left from an earlier window
        QVERIFY(engine.analyseWindow(n, r, 0.5, 0.85));
        QCOMPARE(engine.waveCount(), 0);
        QCOMPARE(r.Hmax, 0.0);
        QCOMPARE(r.HmaxStart, 0.0);
        QCOMPARE(r.H13, 0.0);
        QCOMPARE(r.Energy, 0.0);
        QVERIFY(std::abs(r.TideLevel - sum / n / kRho / kG) < 1e-12);
        for (int i = 0; i < n; ++i)
            QCOMPARE(engine.surface()[i], 0.0);
        QFile log(dir.filePath(QStringLiteral("runmessage.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("1  COUNT: 0  Energy: 0.0  \r\n"));
    }

    // The first analysed window empties the log; each line carries the first 50 characters of the
    // sorted heights. Windows that cannot be analysed are not counted.
    void log_freshPerRunAndCut() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("runmessage.txt"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("a line of an earlier run\r\n");
        }
        WaveEngine engine;
        engine.setLogPath(path);
        WaveResult r;
        engine.analyseWindow(1024, r, 0.5, 0.85); // no water settings yet
        QCOMPARE(engine.windowCounter(), 0);
        engine.setWater(kRho, kG);
        engine.analyseWindow(1000, r, 0.5, 0.85); // not a window length
        QCOMPARE(engine.windowCounter(), 0);
        for (int w = 0; w < 2; ++w) {
            fillHead(engine, 1024, 0.5, 9.0, [&](double t) { return randomSea(t + w * 300, 7); });
            QVERIFY(engine.analyseWindow(1024, r, 0.5, 0.85));
        }
        QFile log(path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        QCOMPARE(lines.size(), 3); // two lines and the empty rest
        QVERIFY(lines[0].startsWith("1  COUNT: "));
        QVERIFY(lines[1].startsWith("2  COUNT: "));
        QVERIFY(lines[1].endsWith('\r'));
        const QByteArray heights =
            lines[1].mid(lines[1].indexOf("  ", lines[1].indexOf("Energy: ")) + 2).chopped(1);
        QCOMPARE(heights.size(), 50);
        QVERIFY(heights.startsWith(QByteArray::number(engine.sortedHeights().front(), 'f', 4) + ' '));
        QVERIFY(lines[1].contains(QByteArray("  COUNT: ") + QByteArray::number(engine.waveCount()) +
                                  "  Energy: "));
    }

    // Group sizes: the highest third from position round(2n/3), the tenth from round(9n/10).
    void statistics_groups_data() {
        QTest::addColumn<int>("waves");
        QTest::addColumn<double>("h13");
        QTest::addColumn<double>("h110");
        QTest::newRow("two") << 2 << 1.0 << 0.0;
        QTest::newRow("five: no tenth") << 5 << 3.5 << 0.0;
        QTest::newRow("six") << 6 << 4.5 << 5.0;
        QTest::newRow("ten") << 10 << 8.0 << 9.0;
    }
    void statistics_groups() {
        QFETCH(int, waves);
        QFETCH(double, h13);
        QFETCH(double, h110);
        // The first (empty) wave has height 0, then heights 1, 2, … in reverse time order.
        std::vector<std::pair<double, int>> groups;
        for (int h = waves - 1; h >= 1; --h)
            groups.push_back({double(h), 1});
        const std::vector<double> eta = waveSeries(groups);
        WaveStatistics stats;
        WaveResult r;
        stats.compute(eta.data(), int(eta.size()), 0.5, kRho, kG, r);
        QCOMPARE(stats.waveCount(), waves);
        QCOMPARE(r.H13, h13);
        QCOMPARE(r.H110, h110);
        QCOMPARE(r.T13, h13 > 0 ? 1.5 : 0.0);
        QCOMPARE(r.Hmean, (waves - 1) / 2.0);
        QCOMPARE(r.Hmax, double(waves - 1));
        double energy = 0;
        for (int h = 1; h < waves; ++h)
            energy += 0.5 * kRho * kG * h * h;
        QVERIFY(std::abs(r.Energy - energy * 3600 / 512) < 1e-6);
    }

    // Of two equal highest waves the earlier one is the maximum.
    void statistics_equalMaxima_earliestWins() {
        const std::vector<double> eta = waveSeries({{2.0, 1}, {1.0, 1}, {2.0, 3}});
        WaveStatistics stats;
        WaveResult r;
        stats.compute(eta.data(), int(eta.size()), 0.25, kRho, kG, r);
        QCOMPARE(stats.waveCount(), 4);
        QCOMPARE(r.Hmax, 2.0);
        QCOMPARE(r.THmax, 3 * 0.25); // trough, one crest sample, the small closing sample
        QCOMPARE(r.HmaxStart, 2.0);  // the first trough is sample 1
    }

    void statistics_noDownCrossing() {
        std::vector<double> eta(512, 0.3);
        eta[100] = 0.0; // touching zero is no crossing
        eta[101] = -0.2;
        WaveStatistics stats;
        WaveResult r;
        r.HmaxStart = 9;
        stats.compute(eta.data(), int(eta.size()), 0.5, kRho, kG, r);
        QCOMPARE(stats.waveCount(), 0);
        QCOMPARE(r.HmaxStart, 0.0);
        QCOMPARE(r.Energy, 0.0);
        QCOMPARE(r.Tmean, 0.0);
    }

    // A window of N samples can hold N/2 down-crossings; all of them are waves.
    void statistics_holdsHalfTheSamplesAsWaves() {
        std::vector<double> eta(8192);
        for (size_t i = 0; i < eta.size(); ++i)
            eta[i] = i % 2 ? -1.0 : 1.0;
        WaveStatistics stats;
        WaveResult r;
        stats.compute(eta.data(), int(eta.size()), 0.0625, kRho, kG, r);
        QCOMPARE(stats.waveCount(), 4096);
        QCOMPARE(r.Hmax, 2.0);
        QCOMPARE(r.HmaxStart, 2.0);
        QCOMPARE(r.Hmean, 2.0 * 4095 / 4096);
    }
};

QTEST_GUILESS_MAIN(TestWaveEngine)
#include "test_wave_engine.moc"
