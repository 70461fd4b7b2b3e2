#include "wave/pressure_response.h"
#include "wave/wave_engine.h"
#include "wave/wave_spectrum.h"

#include <QTest>

#include <cmath>
#include <numbers>
#include <vector>

using namespace pelago;

namespace {

constexpr double kRho = 1025.0;
constexpr double kPi = std::numbers::pi;

struct Line {
    double amplitude; // m at the surface
    double hz;
    double pressureShare; // of the surface amplitude felt at the sensor
};

// ρg·(hs + Σ share·a·cos(2πft + φ)) in Pa: the bottom pressure of a sea of a few lines.
std::vector<double> bottomPressure(int n, double dt, double hs, double g, const std::vector<Line>& lines) {
    std::vector<double> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double head = hs;
        for (size_t j = 0; j < lines.size(); ++j)
            head += lines[j].pressureShare * lines[j].amplitude *
                    std::cos(2 * kPi * lines[j].hz * i * dt + 0.7 + 1.3 * double(j));
        p[size_t(i)] = kRho * g * head;
    }
    return p;
}

double shareAt(double hz, double z, double depth, double g) {
    return pressure_response::response(pressure_response::waveNumber(2 * kPi * hz, depth, g), z, depth);
}

} // namespace

class TestWaveSpectrum : public QObject {
    Q_OBJECT
  private slots:
    void waveNumber_matchesPublishedValues_data() {
        QTest::addColumn<double>("omega");
        QTest::addColumn<double>("k");
        QTest::newRow("1 rad/s") << 1.0 << 0.10503601;
        QTest::newRow("2 rad/s") << 2.0 << 0.40774726;
        QTest::newRow("3 rad/s") << 3.0 << 0.91743119;
    }
    void waveNumber_matchesPublishedValues() {
        QFETCH(double, omega);
        QFETCH(double, k);
        QVERIFY(std::abs(pressure_response::waveNumber(omega, 20.0, 9.81) - k) < 1e-8);
    }

    // cosh(0.5)/cosh(1.5) and cosh(0.2)/cosh(5), worked by hand; a deep sensor must not overflow.
    void response_isTheCoshRatio_data() {
        QTest::addColumn<double>("k");
        QTest::addColumn<double>("z");
        QTest::addColumn<double>("depth");
        QTest::addColumn<double>("expected");
        QTest::newRow("k 0.5, z 1, h 3") << 0.5 << 1.0 << 3.0 << 1.1276259652063807 / 2.352409615243247;
        QTest::newRow("k 0.1, z 2, h 50") << 0.1 << 2.0 << 50.0 << 1.0200667556190759 / 74.20994852478785;
        QTest::newRow("k 15, z 0.85, h 60") << 15.0 << 0.85 << 60.0 << std::exp(15.0 * (0.85 - 60.0));
    }
    void response_isTheCoshRatio() {
        QFETCH(double, k);
        QFETCH(double, z);
        QFETCH(double, depth);
        QFETCH(double, expected);
        const double r = pressure_response::response(k, z, depth);
        QVERIFY2(std::abs(r - expected) <= 1e-12 * expected, qPrintable(QString::number(r, 'g', 17)));
    }

    // The cut-off of a minimum response is where the response of that frequency is the minimum.
    void responseCutOff_isWhereTheResponseFalls_data() {
        QTest::addColumn<double>("z");
        QTest::addColumn<double>("depth");
        QTest::addColumn<double>("limit");
        QTest::newRow("5 m, 0.1") << 0.85 << 5.0 << 0.1;
        QTest::newRow("20 m, 0.1") << 0.85 << 20.0 << 0.1;
        QTest::newRow("12 m, 0.235") << 0.5 << 12.0 << 0.235;
    }
    void responseCutOff_isWhereTheResponseFalls() {
        QFETCH(double, z);
        QFETCH(double, depth);
        QFETCH(double, limit);
        const double fc = pressure_response::responseCutOffHz(z, depth, 9.81, limit);
        QVERIFY(fc > 0);
        QVERIFY(std::abs(shareAt(fc, z, depth, 9.81) - limit) < 1e-9);
    }

    // 15 half-overlapping Hann segments: 30 / (1 + 2·(14/15)·(1/6)²) = 28.521.
    void degreesOfFreedom_ofTheWelchAverage() {
        QVERIFY(std::abs(WaveSpectrum::degreesOfFreedom(128, 15) - 28.5211) < 1e-3);
        QVERIFY(std::abs(WaveSpectrum::degreesOfFreedom(1024, 15) - 28.5211) < 1e-3);
    }

    // A surface sinusoid of amplitude a seen through the pressure response: Hm0 = 4·√(a²/2), Tp its
    // period. 20 m of water and 1 rad/s give the published wave number 0.10503601, so the pressure
    // share cosh(0.85k)/cosh(20k) is worked without the code under test.
    void sinusoid_givesItsHeightAndPeriod_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("share");
        const double k = 0.10503601;
        const double share = std::cosh(k * 0.85) / std::cosh(k * 20.0);
        QTest::newRow("2 Hz, 1 rad/s") << 2 << 0.6 << 1 / (2 * kPi) << share;
        QTest::newRow("16 Hz, 1 rad/s") << 16 << 0.6 << 1 / (2 * kPi) << share;
        QTest::newRow("4 Hz, on a bin") << 4 << 1.25 << 7.0 / 64 << shareAt(7.0 / 64, 0.85, 20.0, 9.81);
        QTest::newRow("8 Hz, between bins") << 8 << 0.2 << 5.5 / 64 << shareAt(5.5 / 64, 0.85, 20.0, 9.81);
    }
    void sinusoid_givesItsHeightAndPeriod() {
        QFETCH(int, rate);
        QFETCH(double, amplitude);
        QFETCH(double, hz);
        QFETCH(double, share);
        const int n = 512 * rate;
        const double dt = 1.0 / rate;
        const std::vector<double> p = bottomPressure(n, dt, 19.15, 9.81, {{amplitude, hz, share}});
        WaveSpectrum spectrum;
        const SpectralResult r =
            spectrum.analyse(p.data(), n, dt, 0.85, kRho, 9.81, SpectralRule::minimumResponse(0.1));
        QVERIFY(std::abs(r.depth - 20.0) < 1e-3); // the mean of a part cycle
        QCOMPARE(spectrum.binWidthHz(), 1.0 / 64);
        const double hm0 = 4 * std::sqrt(amplitude * amplitude / 2);
        QVERIFY2(std::abs(r.hm0 - hm0) < 0.01 * hm0, qPrintable(QString::number(r.hm0)));
        QVERIFY2(std::abs(1 / r.tp - hz) < 0.1 / 64, qPrintable(QString::number(r.tp)));
        // One line: every mean period is its period, to the window's leakage.
        QVERIFY(std::abs(r.tm01 * hz - 1) < 0.02);
        QVERIFY(std::abs(r.tm02 * hz - 1) < 0.02);
        QVERIFY(std::abs(r.te * hz - 1) < 0.03);
    }

    // Two lines on bins 6 and 12 (0.09375 and 0.1875 Hz), 0.8 m and 0.4 m: m0 = (0.64 + 0.16)/2 =
    // 0.4, m1 = (0.64·0.09375 + 0.16·0.1875)/2 = 0.045, m2 = (0.64·0.09375² + 0.16·0.1875²)/2 =
    // 0.005625, m−1 = (0.64/0.09375 + 0.16/0.1875)/2 = 3.84. In 5 m of water the shallow response
    // keeps both well inside the band.
    void twoLines_giveTheirMoments() {
        const double f1 = 6.0 / 64, f2 = 12.0 / 64, g = 9.81, z = 0.85, depth = 5.0;
        const std::vector<Line> lines{{0.8, f1, shareAt(f1, z, depth, g)},
                                      {0.4, f2, shareAt(f2, z, depth, g)}};
        const int n = 4096;
        const std::vector<double> p = bottomPressure(n, 0.125, depth - z, g, lines);
        WaveSpectrum spectrum;
        const SpectralResult r =
            spectrum.analyse(p.data(), n, 0.125, z, kRho, g, SpectralRule::minimumResponse(0.1));
        QVERIFY(r.cutOffHz > 0.3);
        QVERIFY(std::abs(r.hm0 - 4 * std::sqrt(0.4)) < 0.005 * r.hm0);
        QVERIFY(std::abs(r.tm01 - 0.4 / 0.045) < 0.005 * r.tm01);
        QVERIFY(std::abs(r.tm02 - std::sqrt(0.4 / 0.005625)) < 0.01 * r.tm02);
        QVERIFY(std::abs(r.te - 3.84 / 0.4) < 0.01 * r.te);
        QVERIFY2(std::abs(r.tp * f1 - 1) < 1e-5,
                 qPrintable(QString::number(r.tp, 'g', 12))); // on a bin the parabola is symmetric
    }

    // By default the band is the zero-crossing engine's, to the last bit.
    void engineRule_takesTheEnginesCutOff() {
        const int n = 2048;
        const double dt = 0.25, g = 9.8;
        WaveEngine engine;
        engine.setWater(kRho, g);
        const std::vector<double> p =
            bottomPressure(n, dt, 7.2, g, {{0.5, 0.11, 0.6}, {0.2, 0.23, 0.3}, {0.05, 0.4, 0.05}});
        std::copy(p.begin(), p.end(), engine.pressure());
        WaveResult zeroCrossing;
        QVERIFY(engine.analyseWindow(n, zeroCrossing, dt, 0.85));
        WaveSpectrum spectrum;
        const SpectralResult r = spectrum.analyse(p.data(), n, dt, 0.85, kRho, g, SpectralRule{});
        QVERIFY(engine.lastCutOffHz() > 0);
        QCOMPARE(r.cutOffHz, engine.lastCutOffHz());
        QVERIFY(std::abs(r.depth - (zeroCrossing.TideLevel + 0.85)) < 1e-9);
        // Beyond the window's reach of the cut-off there is only leakage.
        double inBand = 0, beyond = 0;
        for (size_t k = 0; k < spectrum.density().size(); ++k)
            (k * spectrum.binWidthHz() >= r.cutOffHz + 2 * spectrum.binWidthHz() ? beyond : inBand) +=
                spectrum.density()[k];
        QVERIFY(beyond < 1e-3 * inBand);
    }

    // The tail continues the last bin the band's edge leaves whole as f⁻⁴ and adds its energy to m0.
    // Lines of whole cycles, one on that last bin, leave nothing between the tail's start and the
    // cut-off, so the tail's energy is all that Hm0² gains.
    void tail_continuesTheLastBinAsFToTheMinusFour() {
        const int n = 2048;
        const double dt = 0.25, g = 9.81, z = 0.85, depth = 11.85;
        const SpectralRule rule = SpectralRule::minimumResponse(0.2);
        const double df = 1.0 / 64;
        const int last = int(std::floor(pressure_response::responseCutOffHz(z, depth, g, 0.2) / df)) - 1;
        const double low = 48.0 / 512, high = last * df;
        const std::vector<double> p =
            bottomPressure(n, dt, depth - z, g,
                           {{0.5, low, shareAt(low, z, depth, g)}, {0.2, high, shareAt(high, z, depth, g)}});
        WaveSpectrum plain, tailed;
        const SpectralResult a = plain.analyse(p.data(), n, dt, z, kRho, g, rule);
        const SpectralResult b =
            tailed.analyse(p.data(), n, dt, z, kRho, g, SpectralRule::minimumResponse(0.2, true));
        QCOMPARE(a.cutOffHz, b.cutOffHz);
        QCOMPARE(int(std::floor(a.cutOffHz / df)) - 1, last);
        QVERIFY(last > 8 && last + 1 < int(plain.density().size()));
        QVERIFY(std::abs(a.hm0 - 4 * std::sqrt((0.25 + 0.04) / 2)) <
                1e-3 * a.hm0); // less what the trend takes
        double tail = 0;
        for (size_t k = 0; k < tailed.density().size(); ++k) {
            if (int(k) <= last) {
                QCOMPARE(tailed.density()[k], plain.density()[k]);
                continue;
            }
            const double expected = plain.density()[size_t(last)] * std::pow(double(last) / double(k), 4);
            QVERIFY(std::abs(tailed.density()[k] - expected) <= 1e-12 * expected);
            tail += expected * df;
        }
        QVERIFY(16 * tail > 0.01 * a.hm0 * a.hm0);
        QVERIFY2(std::abs(b.hm0 * b.hm0 - a.hm0 * a.hm0 - 16 * tail) < 1e-4 * 16 * tail,
                 qPrintable(QStringLiteral("%1 %2").arg(b.hm0 * b.hm0 - a.hm0 * a.hm0).arg(16 * tail)));
    }

    void unusableInput_givesZeros_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("rho");
        QTest::newRow("not a power of two") << 1000 << kRho;
        QTest::newRow("too short") << 64 << kRho;
        QTest::newRow("no density") << 1024 << 0.0;
    }
    void unusableInput_givesZeros() {
        QFETCH(int, n);
        QFETCH(double, rho);
        const std::vector<double> p = bottomPressure(n, 0.5, 8.0, 9.8, {{0.5, 0.1, 0.8}});
        WaveSpectrum spectrum;
        const SpectralResult r = spectrum.analyse(p.data(), n, 0.5, 0.85, rho, 9.8, SpectralRule{});
        QCOMPARE(r.hm0, 0.0);
        QCOMPARE(r.tp, 0.0);
        QVERIFY(spectrum.density().empty());
    }
};

QTEST_GUILESS_MAIN(TestWaveSpectrum)
#include "test_wave_spectrum.moc"
