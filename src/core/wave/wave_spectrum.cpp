#include "wave_spectrum.h"

#include "pressure_response.h"
#include "wave_engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelago {

namespace {

constexpr int kMinSamples = 128;
static_assert(SpectralRule::kEngineLimit == WaveEngine::kAttenuationLimit, "one band for both methods");

bool isPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Periodic Hann window of length L: its 50 % overlap correlation is exactly 1/6.
std::vector<double> hann(int length) {
    std::vector<double> w(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        w[size_t(i)] = 0.5 * (1 - std::cos(2 * std::numbers::pi * i / length));
    return w;
}

} // namespace

WaveSpectrum::WaveSpectrum() = default;
WaveSpectrum::~WaveSpectrum() = default;

void WaveSpectrum::prepareWindow(int n) {
    if (windowFft_ && windowFft_->size() == n) return;
    windowFft_ = std::make_unique<Fft>(n, 2 * std::numbers::pi);
    windowRe_.assign(size_t(n), 0.0);
    windowIm_.assign(size_t(n), 0.0);
}

void WaveSpectrum::prepare(int segmentLength) {
    if (fft_ && fft_->size() == segmentLength) return;
    fft_ = std::make_unique<Fft>(segmentLength, 2 * std::numbers::pi);
    window_ = hann(segmentLength);
    windowPower_ = 0;
    for (double w : window_)
        windowPower_ += w * w;
    re_.assign(size_t(segmentLength), 0.0);
    im_.assign(size_t(segmentLength), 0.0);
}

double WaveSpectrum::degreesOfFreedom(int segmentLength, int segments) {
    const std::vector<double> w = hann(segmentLength);
    const int step = segmentLength / 2;
    double power = 0, overlap = 0;
    for (int i = 0; i < segmentLength; ++i) {
        power += w[size_t(i)] * w[size_t(i)];
        if (i + step < segmentLength) overlap += w[size_t(i)] * w[size_t(i + step)];
    }
    // Only neighbouring segments overlap.
    const double rho = overlap / power;
    return 2.0 * segments / (1 + 2.0 * (1 - 1.0 / segments) * rho * rho);
}

SpectralResult WaveSpectrum::analyse(const double* p, int n, double dt, double z, double rho, double g,
                                     const SpectralRule& rule) {
    SpectralResult result;
    density_.clear();
    binWidthHz_ = 0;
    if (!isPowerOfTwo(n) || n < kMinSamples || !(rho > 0) || !(g > 0) || !(dt > 0)) return result;

    // Least-squares line through p(t): its mean is the water over the sensor, the residual the waves.
    double sumT = 0, sumP = 0, sumPT = 0, sumTT = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i * dt;
        sumT += t;
        sumP += p[i];
        sumPT += p[i] * t;
        sumTT += t * t;
    }
    const double meanT = sumT / n;
    const double meanP = sumP / n;
    const double slope = (sumPT - n * meanT * meanP) / (sumTT - n * meanT * meanT);
    head_.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        head_[size_t(i)] = (p[i] - meanP - slope * (i * dt - meanT)) / rho / g;
    const double hs = meanP / rho / g;
    const double depth = hs + z;
    result.depth = depth;

    const double fc = rule.cutOff == SpectralRule::CutOff::Engine
                          ? pressure_response::engineCutOffHz(z, hs, g)
                          : pressure_response::responseCutOffHz(z, depth, g, rule.minResponse);
    result.cutOffHz = std::isfinite(fc) && depth > z ? fc : 0;

    // The surface below the cut-off: each component of the whole window over the pressure response
    // at its frequency. Correcting at the window's fine resolution, before the segments smear the
    // spectrum, keeps the steep response from weighting leaked energy.
    prepareWindow(n);
    fine_.assign(size_t(n / 2 + 1), 0.0);
    for (int i = 0; i < n; ++i) {
        windowRe_[size_t(i)] = head_[size_t(i)];
        windowIm_[size_t(i)] = 0;
    }
    windowFft_->transform(windowRe_.data(), windowIm_.data(), Fft::Direction::Forward);
    windowRe_[0] = windowIm_[0] = 0;
    for (int k = 1; k <= n / 2; ++k) {
        const double f = k / (n * dt);
        double gain = 0;
        if (f < result.cutOffHz) {
            const double kappa = pressure_response::waveNumber(2 * std::numbers::pi * f, depth, g);
            gain = 1 / pressure_response::response(kappa, z, depth) / n;
        }
        for (const int bin : {k, n - k}) {
            windowRe_[size_t(bin)] *= gain;
            windowIm_[size_t(bin)] *= gain;
        }
        // Amplitude²/2 of the component: the window's own share of the variance.
        fine_[size_t(k)] = (k == n / 2 ? 1.0 : 2.0) * (windowRe_[size_t(k)] * windowRe_[size_t(k)] +
                                                       windowIm_[size_t(k)] * windowIm_[size_t(k)]);
    }
    windowFft_->transform(windowRe_.data(), windowIm_.data(), Fft::Direction::Inverse);

    // Welch average of half-overlapping Hann segments of that surface.
    const int length = n / kSegmentDivisor;
    const int step = length / 2;
    const int segments = (n - length) / step + 1;
    const int half = length / 2;
    prepare(length);
    density_.assign(size_t(half + 1), 0.0);
    for (int s = 0; s < segments; ++s) {
        const double* x = windowRe_.data() + size_t(s) * size_t(step);
        double mean = 0;
        for (int i = 0; i < length; ++i)
            mean += x[i];
        mean /= length;
        for (int i = 0; i < length; ++i) {
            re_[size_t(i)] = (x[i] - mean) * window_[size_t(i)];
            im_[size_t(i)] = 0;
        }
        fft_->transform(re_.data(), im_.data(), Fft::Direction::Forward);
        for (int k = 0; k <= half; ++k)
            density_[size_t(k)] += re_[size_t(k)] * re_[size_t(k)] + im_[size_t(k)] * im_[size_t(k)];
    }
    // One-sided density: twice the two-sided one except at 0 Hz and at the Nyquist frequency.
    const double df = 1.0 / (length * dt);
    binWidthHz_ = df;
    for (int k = 0; k <= half; ++k)
        density_[size_t(k)] *= (k == 0 || k == half ? 1.0 : 2.0) * dt / (segments * windowPower_);
    density_[0] = 0; // the mean is not a wave

    // The band: bins below the cut-off. The tail starts from the last bin whose window reaches no
    // further than the cut-off, so that it is not lowered by the band's edge.
    const int band = std::min(half, int(std::ceil(result.cutOffHz / df)) - 1);
    const int last = std::min(half, int(std::floor(result.cutOffHz / df)) - 1);
    if (rule.tail && last > 0)
        for (int k = last + 1; k <= half; ++k)
            density_[size_t(k)] = density_[size_t(last)] * std::pow(double(last) / k, 4);

    // Moments from the whole window's components, which weigh every sample alike (the segments'
    // tapers would not); with a tail, those below its start and the tail's bins above.
    const double tailStartHz = rule.tail && last > 0 ? (last + 0.5) * df : result.cutOffHz;
    double mMinus1 = 0, m0 = 0, m1 = 0, m2 = 0;
    const auto add = [&](double f, double e) {
        mMinus1 += e / f;
        m0 += e;
        m1 += e * f;
        m2 += e * f * f;
    };
    for (int k = 1; k <= n / 2; ++k) {
        const double f = k / (n * dt);
        if (f < tailStartHz) add(f, fine_[size_t(k)]);
    }
    if (rule.tail && last > 0)
        for (int k = last + 1; k <= half; ++k)
            add(k * df, density_[size_t(k)] * df);
    int peak = 0;
    for (int k = 1; k <= band; ++k)
        if (density_[size_t(k)] > density_[size_t(peak)]) peak = k;
    if (!(m0 > 0)) return result;
    result.hm0 = 4 * std::sqrt(m0);
    result.tm01 = m0 / m1;
    result.tm02 = std::sqrt(m0 / m2);
    result.te = mMinus1 / m0;

    // Peak period: the parabola through the peak bin and its neighbours, where both are corrected.
    double peakBin = peak;
    if (peak > 1 && peak < band) {
        const double a = density_[size_t(peak - 1)];
        const double b = density_[size_t(peak)];
        const double c = density_[size_t(peak + 1)];
        const double curvature = a - 2 * b + c;
        if (curvature < 0) peakBin += std::clamp(0.5 * (a - c) / curvature, -0.5, 0.5);
    }
    result.tp = peak > 0 ? 1.0 / (peakBin * df) : 0;
    return result;
}

} // namespace pelago
