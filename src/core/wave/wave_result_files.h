#pragma once

#include <QString>

#include <vector>

namespace pelago {

// The wave results of a calculation read back for charts, by window. Times are record times in
// seconds counted as if they were UTC ("yyyy-MM-dd hh:mm:ss" as written); a value a file leaves
// empty or unreadable is NaN.
//
// - "<base>_wave.csv": window number, end time, H1/3, T1/3, H1/10, T1/10, time of Hmax, Hmax, …,
//   tide level (column 11), …;
// - "<base>_spectral.csv", where the spectral statistics were made: window number, end time, Hm0,
//   Tp, Tm01, Tm02, Te, cut-off Hz, depth m;
// - "<base>_sea.csv": the rebuilt surface, the windows' samples one after the other (time, m, Pa);
// - "<base>_spectrum.csv", where made: window number, frequency Hz, spectral density m²/Hz.
struct WaveTimeline {
    std::vector<int> windows;
    std::vector<double> endSeconds, h13M, t13S, hmaxM, tideM;
    // From the spectral file, at the same windows (NaN where it has none); empty without one.
    std::vector<double> hm0M, tpS, cutOffHz;

    bool hasSpectral() const { return !hm0M.empty(); }
    int indexOf(int window) const;

    // False with `error` when the results file cannot be read or holds no window.
    static bool load(const QString& basePath, WaveTimeline* timeline, QString* error);
};

// One window's rebuilt surface and, where the spectrum file holds it, its spectrum.
struct WaveWindowDetail {
    int window = 0;
    std::vector<double> surfaceSeconds, surfaceM;
    std::vector<double> frequencyHz, densityM2Hz;
    double cutOffHz = 0; // 0: unknown

    // Window `window` (1-based) of `windowCount` equal windows of the surface file; the spectrum
    // where there is a spectrum file. False with `error` when the surface file cannot be read.
    static bool load(const QString& basePath, const WaveTimeline& timeline, int window,
                     WaveWindowDetail* detail, QString* error);
};

} // namespace pelago
