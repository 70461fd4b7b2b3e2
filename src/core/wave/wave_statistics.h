#pragma once

#include "wave_result.h"

#include <vector>

namespace pelago {

// The zero down-crossing statistics of a surface series: the waves between down-crossings, sorted
// by height, the highest third and tenth, the maximum wave, the means and the energy figure.
// The wave table is sized for N/2 + 1 waves, the most a window of N samples can hold.
class WaveStatistics {
  public:
    static constexpr int kMaxSamples = 8192;
    static constexpr double kWindowSeconds = 512; // energy is per window of 512 s, scaled to an hour

    WaveStatistics();

    // Sets every field of `result` except TideLevel.
    void compute(const double* eta, int n, double dt, double rho, double g, WaveResult& result);

    int waveCount() const { return int(waves_.size()); }
    // Heights in ascending order; equal heights keep their time order.
    const std::vector<double>& sortedHeights() const { return sortedHeights_; }
    void clear();

  private:
    struct Wave {
        double height;
        double period;
        double start;
    };
    std::vector<Wave> waves_;
    std::vector<double> sortedHeights_;
};

} // namespace pelago
