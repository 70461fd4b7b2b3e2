#pragma once

#include <QByteArray>

namespace pelago {

// Up to which frequency the spectral statistics trust the pressure-to-surface correction, and what
// they assume above it. By default the band of the zero-crossing engine, so that both methods
// describe the same waves.
struct SpectralRule {
    static constexpr double kEngineLimit = 0.235; // the engine's attenuation limit

    enum class CutOff {
        Engine,          // the zero-crossing engine's cut-off (attenuation 0.235, its own dispersion)
        MinimumResponse, // where the pressure response falls to `minResponse`
    };
    CutOff cutOff = CutOff::Engine;
    double minResponse = kEngineLimit;
    bool tail = false; // continue the spectrum above the cut-off as f⁻⁴ up to the Nyquist frequency

    static SpectralRule minimumResponse(double limit, bool withTail = false) {
        return {CutOff::MinimumResponse, limit, withTail};
    }

    // As written beside the results: "engine" or "response", the limit, "f^-4" or "none".
    QByteArray ruleName() const { return cutOff == CutOff::Engine ? "engine" : "response"; }
    double ruleValue() const { return cutOff == CutOff::Engine ? kEngineLimit : minResponse; }
    QByteArray tailName() const { return tail ? "f^-4" : "none"; }
};

// The spectral statistics of one window.
struct SpectralResult {
    double hm0 = 0;      // m, 4·√m0
    double tp = 0;       // s, peak period
    double tm01 = 0;     // s, m0/m1
    double tm02 = 0;     // s, √(m0/m2)
    double te = 0;       // s, energy period m−1/m0
    double cutOffHz = 0; // the correction's upper limit
    double depth = 0;    // m, water depth from the bed to the window's mean surface
};

} // namespace pelago
