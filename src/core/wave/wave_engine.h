#pragma once

#include "fft.h"
#include "surface_synthesis.h"
#include "wave_result.h"
#include "wave_statistics.h"

#include <QString>

#include <memory>
#include <vector>

namespace pelago {

// The wave statistics of one window of bottom pressure: the window is detrended, transformed,
// each component below a cut-off frequency is amplified by the inverse of the linear-wave pressure
// attenuation at the sensor, the sea surface is rebuilt, and the waves are found by zero
// down-crossing.
//
// One engine serves one calculation: the water settings, the input and work arrays, the surface
// series and the window counter live in it, and one window is analysed at a time.
class WaveEngine {
  public:
    static constexpr int kMaxSamples = 8192;
    // The rounded constants every step of the method uses.
    static constexpr double kTwoPi = 6.283186;
    static constexpr double kPi = 3.141593;
    static constexpr double kAttenuationLimit = 0.235;
    static constexpr double kWaveNumberHigh = 15.0; // rad/m
    static constexpr double kBisectionTolerance = 1e-4;
    static constexpr int kMaxBisectionSteps = 200;

    enum class SurfaceMethod { Fast, LiteralSum };

    WaveEngine();
    ~WaveEngine();

    // ρ in kg/m³, g in m/s².
    void setWater(double density, double gravity);
    double density() const { return density_; }
    double gravity() const { return gravity_; }

    // The run log: emptied by the first analysed window, one line appended per window.
    void setLogPath(const QString& path) { logPath_ = path; }
    void setSurfaceMethod(SurfaceMethod method) { method_ = method; }

    // The caller writes p[0..N−1] (Pa) before each call.
    double* pressure() { return p_.data(); }
    // η[0..N−1] in metres after a call.
    const double* surface() const { return eta_.data(); }
    int windowCounter() const { return windowCounter_; }
    // Heights of the last window's waves in ascending order (the log line's list).
    const std::vector<double>& sortedHeights() const { return statistics_.sortedHeights(); }
    int waveCount() const { return statistics_.waveCount(); }
    double lastCutOffHz() const { return cutOffHz_; }

    // Fills `result` and the surface series from p[0..N−1], sample interval dt (s) and sensor height
    // z above the bed (m), and appends the log line. False only when the log cannot be written.
    // A window that cannot be analysed leaves the statistics at 0.
    bool analyseWindow(int n, WaveResult& result, double dt, double z);

    // Bisection for a root of f on [0, 15] with the engine's tolerance; 0 when f(0) and f(15) have the
    // same sign. Shared with the tests, which check the dispersion relation through it.
    template <typename F> static double bisect(F f);

  private:
    bool appendLog(const WaveResult& result, int waveCount);
    Fft& forwardFft(int n);

    double density_ = 0;
    double gravity_ = 0;
    QString logPath_;
    SurfaceMethod method_ = SurfaceMethod::Fast;
    int windowCounter_ = 0;
    double cutOffHz_ = 0;

    std::vector<double> p_, re_, im_, amplitude_, phase_, gain_, eta_;
    WaveStatistics statistics_;
    std::unique_ptr<Fft> fft_;
    SurfaceSynthesis synthesis_;
};

template <typename F> double WaveEngine::bisect(F f) {
    double lo = 0, hi = kWaveNumberHigh;
    double flo = f(lo), fhi = f(hi);
    double mid = 0;
    for (int step = 0; step < kMaxBisectionSteps; ++step) {
        if (flo * fhi > 0) return 0;
        mid = (lo + hi) / 2;
        const double fmid = f(mid);
        if (std::abs(fmid) <= kBisectionTolerance) return mid;
        if (flo * fmid >= 0) {
            lo = mid;
            flo = fmid;
        } else {
            hi = mid;
            fhi = fmid;
        }
    }
    return mid;
}

} // namespace pelago
