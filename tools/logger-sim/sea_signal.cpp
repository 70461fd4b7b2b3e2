/*
 * Computes sea and logger readings as sums of sines and cosines of the time in seconds. Nothing is
 * stored between calls, so the same time gives the same value in whatever order times are asked
 * for.
 */
#include "sea_signal.h"

#include <array>
#include <cmath>
#include <numbers>

namespace pelago::sim {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMeanPressureKPa = 181.0;
constexpr double kM2PeriodS = 44712.0;
constexpr double kS2PeriodS = 43200.0;
constexpr double kDayS = 86400.0;

struct WaveComponent {
    double periodS;
    double amplitudeKPa;
    double phase;
};
constexpr std::array<WaveComponent, 4> kWaves{{
    {11.7, 0.9, 0.3},
    {8.1, 2.1, 1.7},
    {6.3, 1.3, 4.1},
    {5.2, 0.6, 2.6},
}};
} // namespace

// The two periods drift in and out of step about every 14.8 days, so the swing around 181 kPa
// varies between roughly 10.5 and 17.5 kPa.
double SeaSignal::tidePressureKPa(double t) {
    return kMeanPressureKPa + 14.0 * std::cos(kTwoPi * t / kM2PeriodS) +
           3.5 * std::cos(kTwoPi * t / kS2PeriodS + 0.8);
}

// Returns only the deviation from the tide, negative in troughs. The amplitudes add up to 4.9 kPa
// and the envelope peaks at 1.35, so it stays within about 6.6 kPa either way.
double SeaSignal::wavePressureKPa(double t) {
    // A slow swell envelope so that successive analysis windows differ.
    const double envelope = 1.0 + 0.35 * std::sin(kTwoPi * t / 5400.0);
    double sum = 0.0;
    for (const auto& w : kWaves)
        sum += w.amplitudeKPa * std::sin(kTwoPi * t / w.periodS + w.phase);
    return envelope * sum;
}

double SeaSignal::waterTemperatureC(double t) {
    return 17.5 + 1.2 * std::sin(kTwoPi * (t - 30000.0) / kDayS) - 0.25 * std::cos(kTwoPi * t / kM2PeriodS);
}

// Ranges from -1.2 to 2.0 °C, so both signs occur each day.
double SeaSignal::coldWaterTemperatureC(double t) {
    return 0.4 + 1.6 * std::sin(kTwoPi * t / kDayS);
}

double SeaSignal::conductivityMsPerCm(double t) {
    return 44.8 + 0.6 * std::sin(kTwoPi * t / kM2PeriodS + 1.1);
}

double SeaSignal::internalTemperatureC(double t) {
    return 21.0 + 0.8 * std::sin(kTwoPi * t / kDayS);
}

} // namespace pelago::sim
