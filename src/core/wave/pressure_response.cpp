#include "pressure_response.h"

#include "wave_engine.h"

#include <cmath>
#include <numbers>

namespace pelago::pressure_response {

namespace {
constexpr int kNewtonSteps = 50;
constexpr double kRelativeTolerance = 1e-14;
} // namespace

double waveNumber(double omega, double depth, double g) {
    if (omega <= 0 || depth <= 0 || g <= 0) return 0;
    const double deep = omega * omega / g;
    // Start from the explicit approximation k ≈ k∞/√tanh(k∞·h), within a few percent everywhere.
    double k = deep / std::sqrt(std::tanh(deep * depth));
    for (int step = 0; step < kNewtonSteps; ++step) {
        const double t = std::tanh(k * depth);
        const double f = g * k * t - omega * omega;
        const double slope = g * t + g * k * depth * (1 - t * t);
        const double next = k - f / slope;
        const bool done = std::abs(next - k) <= kRelativeTolerance * k;
        k = next;
        if (done) break;
    }
    return k;
}

double response(double k, double z, double depth) {
    // cosh(a)/cosh(b) = e^(a−b)·(1 + e^(−2a))/(1 + e^(−2b)) for a, b ≥ 0.
    const double a = k * z;
    const double b = k * depth;
    return std::exp(a - b) * (1 + std::exp(-2 * a)) / (1 + std::exp(-2 * b));
}

double engineCutOffHz(double z, double hs, double g) {
    // An overflow while evaluating the ratio counts as F = 0, as in the engine.
    const auto attenuation = [&](double k) {
        const double ratio = std::cosh(k * z) / std::cosh(k * (z + hs));
        return std::isfinite(ratio) ? ratio - WaveEngine::kAttenuationLimit : 0.0;
    };
    const double kc = WaveEngine::bisect(attenuation);
    const double omegaC = std::sqrt(g * kc * std::tanh(kc * hs));
    if (!std::isfinite(omegaC)) return omegaC;
    return omegaC / 2 / WaveEngine::kPi;
}

double responseCutOffHz(double z, double depth, double g, double minResponse) {
    if (depth <= z || minResponse <= 0 || minResponse >= 1) return 0;
    // The response falls monotonically from 1 at k = 0; widen until it is below the limit, then halve.
    double lo = 0, hi = 1.0 / depth;
    while (response(hi, z, depth) > minResponse)
        hi *= 2;
    for (int step = 0; step < 200 && hi - lo > 1e-13 * hi; ++step) {
        const double mid = (lo + hi) / 2;
        (response(mid, z, depth) > minResponse ? lo : hi) = mid;
    }
    const double k = (lo + hi) / 2;
    return std::sqrt(g * k * std::tanh(k * depth)) / (2 * std::numbers::pi);
}

} // namespace pelago::pressure_response
