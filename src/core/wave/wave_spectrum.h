#pragma once

#include "fft.h"
#include "spectral_rule.h"

#include <memory>
#include <vector>

namespace pelago {

// The surface-elevation spectrum of one window of bottom pressure and its statistics.
//
// The window is detrended by a least-squares line (the line's mean gives the depth) and transformed
// whole; each component below the cut-off is divided by the linear-wave pressure response at the
// window's depth, those above are dropped, and the transform back gives the surface of the band.
// That surface is cut into 15 half-overlapping segments of N/8 samples (64 s whatever the rate),
// each segment's mean removed and a Hann window applied; the segments' periodograms are averaged
// (Welch), which gives about 28 degrees of freedom at a resolution of 1/64 Hz. When the rule asks,
// the bins from the last one that the band's edge leaves whole up to the Nyquist frequency are
// replaced by an f⁻⁴ tail. The moments are sums over the whole window's corrected components (so m0
// is the variance of the band's surface), with the tail's bins added above its start; the peak is
// looked for in the averaged spectrum below the cut-off.
class WaveSpectrum {
  public:
    static constexpr int kSegmentDivisor = 8; // segment length N/8

    WaveSpectrum();
    ~WaveSpectrum();

    // p[0..n−1] gauge pressure in Pa, dt the sample interval in s, z the sensor's height above the
    // bed in m, ρ in kg/m³, g in m/s². n must be a power of two of at least 128; otherwise, or with
    // ρ or g not above 0, every figure is 0 and the spectrum empty.
    SpectralResult analyse(const double* p, int n, double dt, double z, double rho, double g,
                           const SpectralRule& rule);

    // The last spectrum: density (m²/Hz) at k·binWidthHz() for k = 0..L/2.
    const std::vector<double>& density() const { return density_; }
    double binWidthHz() const { return binWidthHz_; }

    // Degrees of freedom of a Welch average of `segments` half-overlapping Hann segments (Welch's
    // formula with the overlap correlation of the window).
    static double degreesOfFreedom(int segmentLength, int segments);

  private:
    void prepareWindow(int n);
    void prepare(int segmentLength);

    std::unique_ptr<Fft> windowFft_, fft_;
    std::vector<double> windowRe_, windowIm_, fine_;
    std::vector<double> window_, head_, re_, im_, density_;
    double windowPower_ = 0;
    double binWidthHz_ = 0;
};

} // namespace pelago
