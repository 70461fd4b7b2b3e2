#include "wave_statistics.h"

#include <algorithm>
#include <cmath>

namespace pelago {

WaveStatistics::WaveStatistics() {
    waves_.reserve(kMaxSamples / 2 + 1);
    sortedHeights_.reserve(kMaxSamples / 2 + 1);
}

void WaveStatistics::clear() {
    waves_.clear();
    sortedHeights_.clear();
}

void WaveStatistics::compute(const double* eta, int n, double dt, double rho, double g, WaveResult& result) {
    clear();
    result.H13 = result.T13 = result.H110 = result.T110 = 0;
    result.Hmax = result.THmax = result.HmaxStart = 0;
    result.Hmean = result.Tmean = 0;

    // A wave ends where the surface steps from above zero to below it (a sample of exactly 0 makes no
    // crossing). The stretch before the first crossing is a wave too; the one after the last is not.
    // Extremes restart at 0, so a height is never less than either side's excursion.
    double highest = 0, lowest = 0, period = 0;
    int lastCrossing = 0;
    for (int i = 1; i < n; ++i) {
        if (eta[i] * eta[i - 1] < 0 && eta[i] < 0) {
            waves_.push_back({highest - lowest, period, double(lastCrossing + 1)});
            lastCrossing = i;
            highest = lowest = period = 0;
        }
        highest = std::max(highest, eta[i - 1]);
        lowest = std::min(lowest, eta[i - 1]);
        period += dt;
    }
    const int count = int(waves_.size());

    std::stable_sort(waves_.begin(), waves_.end(),
                     [](const Wave& x, const Wave& y) { return x.height < y.height; });

    // Groups by position in the sorted table, rounded half away from zero.
    const int third = int(std::round(2.0 * count / 3.0));
    const int tenth = int(std::round(9.0 * count / 10.0));
    double energySum = 0;
    for (int i = 0; i < count; ++i) {
        const Wave& w = waves_[size_t(i)];
        if (i + 1 > third) {
            result.H13 += w.height;
            result.T13 += w.period;
            if (i + 1 > tenth) {
                result.H110 += w.height;
                result.T110 += w.period;
            }
        }
        result.Hmean += w.height;
        result.Tmean += w.period;
        // The first of equal maxima in sorted order is the earliest in time.
        if (w.height > result.Hmax) {
            result.Hmax = w.height;
            result.THmax = w.period;
            result.HmaxStart = w.start;
        }
        energySum += 0.5 * rho * g * (w.height * w.height);
        sortedHeights_.push_back(w.height);
    }

    if (count - third > 0) {
        result.H13 /= count - third;
        result.T13 /= count - third;
    } else {
        result.H13 = result.T13 = 0;
    }
    if (count - tenth > 0) {
        result.H110 /= count - tenth;
        result.T110 /= count - tenth;
    } else {
        result.H110 = result.T110 = 0;
    }
    if (count > 0) {
        result.Hmean /= count;
        result.Tmean /= count;
    } else {
        result.Hmean = result.Tmean = 0;
    }
    result.Energy = energySum * 3600 / kWindowSeconds;
}

} // namespace pelago
