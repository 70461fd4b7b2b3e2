#pragma once

#include "fft.h"

#include <memory>
#include <vector>

namespace pelago {

// Rebuilds the sea surface from its amplified spectrum:
//   η_n = Σ_{k<N/2} a_k·cos(turn·f_k·t_n + φ_k),  f_k = k/(Δt·N), t_n = Δt·n,
// where `turn` is the engine's rounded 2π (6.283186). `literalSum` evaluates that double sum term by
// term (N²/2 cosines) and is the reference. `fastSum` gives the same values to rounding with a few
// inverse FFTs: with turn = 2π + ε the phase is 2πkn/N + εkn/N, and the small second part is
// expanded as a Taylor series in ε about the middle of the window, each term being one inverse FFT.
class SurfaceSynthesis {
  public:
    explicit SurfaceSynthesis(double turn);
    ~SurfaceSynthesis();

    // a[0..N/2−1] amplitudes, phase[0..N/2−1] radians; writes eta[0..N−1].
    void literalSum(int n, double dt, const double* a, const double* phase, double* eta) const;
    void fastSum(int n, const double* a, const double* phase, double* eta);

    // Taylor terms the last fastSum used (one inverse FFT each).
    int lastTermCount() const { return lastTermCount_; }

  private:
    void prepare(int n);

    double turn_;
    std::unique_ptr<Fft> fft_;
    std::vector<double> baseRe_, baseIm_, re_, im_;
    int lastTermCount_ = 0;
};

} // namespace pelago
