#pragma once

#include <vector>

namespace pelago {

// In-place radix-2 decimation-in-time FFT on separate real and imaginary arrays. The angle of a full
// turn is a parameter: the wave engine's forward transform uses its own rounded 2π (6.283186), the
// fast surface synthesis uses the exact value.
class Fft {
  public:
    enum class Direction { Forward, Inverse };

    // n must be a power of two (at least 2).
    Fft(int n, double fullTurn);

    int size() const { return n_; }
    double fullTurn() const { return fullTurn_; }

    // X_k = Σ x_j·e^(∓i·turn·k·j/n), unscaled; Forward uses the minus sign.
    void transform(double* re, double* im, Direction direction) const;

  private:
    int n_;
    int log2n_;
    double fullTurn_;
    std::vector<int> bitReversed_;
    // cos and sin of q·(fullTurn/n) for q = 0..n/2−1: the angle of stage s, index k is q = k·2^(m−s−1).
    std::vector<double> cos_;
    std::vector<double> sin_;
};

} // namespace pelago
