// How exact the wave figures are. Synthetic seas with a JONSWAP spectrum (γ 3.3, random phases,
// several seeds) are turned into the bottom pressure at 0.85 m above the bed by linear theory,
// sampled at 2, 4, 8 and 16 Hz, rounded to the 0.001 kPa of the logger's records and written as a
// data CSV; the calculator's whole calculation reads it like a user's file. Per case the input and
// recovered Hm0, H1/3 and Tp and the share of the input energy below the cut-off are printed as a
// Markdown table, then the check against the targets for cases with at least 95 % of their energy
// below the cut-off: |Hm0 error| ≤ 3 %, |H1/3 error| ≤ 5 %, Tp within one frequency bin.
//
// The components lie on the 1/512 Hz grid from 0.02 Hz to 1 Hz, so every 512-second window holds
// whole cycles of each and its variance is exactly the spectrum's m0. The input H1/3 is the zero
// down-crossing statistic of the true surface over the same window, by the engine's own counting.
#include "wave_fixture.h"

#include "wave/pressure_response.h"
#include "wave/wave_calculation.h"
#include "wave/wave_statistics.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

using namespace pelago;

namespace {

constexpr double kRho = 1025.0;
constexpr double kG = 9.81;
constexpr double kSensorM = 0.85;
constexpr double kGamma = 3.3;
constexpr double kGridHz = 1.0 / 512;
constexpr int kFirstComponent = 10; // 0.0195 Hz
constexpr int kLastComponent = 512; // 1 Hz, the Nyquist frequency of 2 Hz sampling
constexpr int kSeeds = 3;
constexpr double kBinHz = 1.0 / 64; // the spectral estimate's resolution

struct Quiet : CalculationStatus {
    void rateFound(int) override {}
    void modeFound(const QString&) override {}
    void windowsDone(int) override {}
    void failed(const QString& text) override { std::fprintf(stderr, "failed: %s\n", qPrintable(text)); }
};

double jonswapShape(double f, double fp) {
    const double sigma = f <= fp ? 0.07 : 0.09;
    const double r = std::exp(-std::pow(f - fp, 2) / (2 * sigma * sigma * fp * fp));
    return std::pow(f, -5) * std::exp(-1.25 * std::pow(fp / f, 4)) * std::pow(kGamma, r);
}

struct Sea {
    std::vector<double> hz, amplitude, phase, pressureShare;
    double m0 = 0;

    Sea(double hs, double tp, double depth, unsigned seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0, 2 * std::numbers::pi);
        double shapeM0 = 0;
        for (int j = kFirstComponent; j <= kLastComponent; ++j) {
            hz.push_back(j * kGridHz);
            shapeM0 += jonswapShape(j * kGridHz, 1 / tp) * kGridHz;
        }
        // Scaled so that 4·√m0 of the discrete spectrum is the asked Hs.
        const double scale = std::pow(hs / 4, 2) / shapeM0;
        for (double f : hz) {
            amplitude.push_back(std::sqrt(2 * scale * jonswapShape(f, 1 / tp) * kGridHz));
            phase.push_back(u(rng));
            const double k = pressure_response::waveNumber(2 * std::numbers::pi * f, depth, kG);
            pressureShare.push_back(pressure_response::response(k, kSensorM, depth));
            m0 += amplitude.back() * amplitude.back() / 2;
        }
    }

    // Surface elevation (m) or its pressure head at the sensor (m).
    double at(double t, bool atSensor) const {
        double v = 0;
        for (size_t j = 0; j < hz.size(); ++j)
            v += (atSensor ? pressureShare[j] : 1.0) * amplitude[j] *
                 std::cos(2 * std::numbers::pi * hz[j] * t + phase[j]);
        return v;
    }

    double shareBelow(double cutOffHz) const {
        double below = 0;
        for (size_t j = 0; j < hz.size(); ++j)
            if (hz[j] < cutOffHz) below += amplitude[j] * amplitude[j] / 2;
        return below / m0;
    }
};

struct Recovered {
    double hm0In, hm0, h13In, h13, tp, share;
};

bool runCase(const QTemporaryDir& dir, double hs, double tp, double depth, int rate, unsigned seed,
             Recovered* out) {
    const Sea sea(hs, tp, depth, seed);
    const double over = depth - kSensorM;
    const int n = 512 * rate;
    // Ten minutes of data: the first window is lines 1..N.
    const qint64 lines = 600LL * rate;
    const auto kPa = [&](double t) { return 100.0 + kRho * kG * (over + sea.at(t, true)) / 1000; };
    const QString base = dir.filePath(QStringLiteral("case"));
    if (!wave_fixture::writeDataFiles(base, wave_fixture::continuous(rate, lines, rate, kPa))) return false;

    WaveCalculation::Parameters p;
    p.csvPath = base + QStringLiteral(".CSV");
    p.basePath = base;
    p.lineCount = lines + 1;
    p.densityGcm3 = kRho / 1000;
    p.gravity = kG;
    p.offsetKPa = -100;
    p.seaBedM = kSensorM;
    p.intervalSetting = 3;
    Quiet quiet;
    WaveCalculation calc;
    if (calc.run(p, quiet) != WaveCalculation::Outcome::Done || calc.figures().empty()) return false;
    const WaveCalculation::WindowFigures& first = calc.figures().front();

    std::vector<double> eta(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        eta[size_t(i)] = sea.at(double(i) / rate, false);
    WaveStatistics statistics;
    WaveResult truth;
    statistics.compute(eta.data(), n, 1.0 / rate, kRho, kG, truth);

    *out = {4 * std::sqrt(sea.m0), first.spectral.hm0, truth.H13,
            first.waves.H13,       first.spectral.tp,  sea.shareBelow(first.spectral.cutOffHz)};
    return true;
}

double percent(double recovered, double input) {
    return 100 * (recovered - input) / input;
}

} // namespace

int main() {
    QTemporaryDir dir;
    const double seas[][2] = {{0.5, 4}, {1.0, 6}, {1.5, 8}, {2.0, 10}, {3.0, 12}, {2.0, 14}};
    std::printf(
        "| depth m | Hs m | Tp s | rate Hz | below cut-off %% | Hm0 in | Hm0 out | Hm0 err %% | H1/3 in | "
        "H1/3 out | H1/3 err %% | Tp out s | Tp err bins | targets |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    int checked = 0, met = 0;
    double worstHm0 = 0, worstH13 = 0, worstBins = 0;
    for (double depth : {5.0, 10.0, 20.0}) {
        for (const auto& [hs, tp] : seas) {
            if (hs > 0.4 * depth) continue; // a sea that would break on this depth
            for (int rate : {2, 4, 8, 16}) {
                // Seeds are summed up by their means and their largest errors.
                double hm0In = 0, hm0 = 0, h13In = 0, h13 = 0, tpOut = 0, share = 1;
                double hm0Err = 0, h13Err = 0, bins = 0;
                for (int seed = 1; seed <= kSeeds; ++seed) {
                    Recovered r{};
                    if (!runCase(dir, hs, tp, depth, rate, unsigned(seed * 7919 + rate), &r)) return 1;
                    hm0In += r.hm0In / kSeeds;
                    hm0 += r.hm0 / kSeeds;
                    h13In += r.h13In / kSeeds;
                    h13 += r.h13 / kSeeds;
                    tpOut += r.tp / kSeeds;
                    share = std::min(share, r.share);
                    const double e1 = percent(r.hm0, r.hm0In), e2 = percent(r.h13, r.h13In);
                    const double b = r.tp > 0 ? (1 / r.tp - 1 / tp) / kBinHz : 99;
                    if (std::abs(e1) > std::abs(hm0Err)) hm0Err = e1;
                    if (std::abs(e2) > std::abs(h13Err)) h13Err = e2;
                    if (std::abs(b) > std::abs(bins)) bins = b;
                }
                QByteArray verdict = "—";
                if (share >= 0.95) {
                    ++checked;
                    const bool ok = std::abs(hm0Err) <= 3 && std::abs(h13Err) <= 5 && std::abs(bins) <= 1;
                    met += ok ? 1 : 0;
                    verdict = ok ? "met" : "MISSED";
                    worstHm0 = std::max(worstHm0, std::abs(hm0Err));
                    worstH13 = std::max(worstH13, std::abs(h13Err));
                    worstBins = std::max(worstBins, std::abs(bins));
                }
                std::printf(
                    "| %.0f | %.1f | %.0f | %d | %.1f | %.3f | %.3f | %+.1f | %.3f | %.3f | %+.1f | %.2f | "
                    "%+.2f | %s |\n",
                    depth, hs, tp, rate, 100 * share, hm0In, hm0, hm0Err, h13In, h13, h13Err, tpOut, bins,
                    verdict.constData());
                std::fflush(stdout);
            }
        }
    }
    std::printf("\n%d of %d cases with at least 95 %% of the energy below the cut-off meet all targets; "
                "largest |Hm0 error| %.1f %%, |H1/3 error| %.1f %%, |Tp error| %.2f bins (of %.4f Hz)\n",
                met, checked, worstHm0, worstH13, worstBins, kBinHz);
    return 0;
}
