#include "wave_engine.h"

#include "pressure_response.h"
#include "real_format.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace pelago {

namespace {

constexpr double kOmegaGuard = 1e-20; // keeps ω above 0 for the zero-frequency component
constexpr qsizetype kLoggedHeightsLength = 50;

bool isValidLength(int n) {
    return n == 512 || n == 1024 || n == 2048 || n == 4096 || n == 8192;
}

} // namespace

WaveEngine::WaveEngine() : synthesis_(kTwoPi) {
    const size_t size = kMaxSamples + 1;
    p_.assign(size, 0.0);
    re_.assign(size, 0.0);
    im_.assign(size, 0.0);
    amplitude_.assign(size, 0.0);
    phase_.assign(size, 0.0);
    gain_.assign(size, 0.0);
    eta_.assign(size, 0.0);
}

WaveEngine::~WaveEngine() = default;

void WaveEngine::setWater(double density, double gravity) {
    density_ = density;
    gravity_ = gravity;
}

Fft& WaveEngine::forwardFft(int n) {
    if (!fft_ || fft_->size() != n) fft_ = std::make_unique<Fft>(n, kTwoPi);
    return *fft_;
}

bool WaveEngine::analyseWindow(int n, WaveResult& result, double dt, double z) {
    // Statistics start at zero; nothing is analysed without a valid length and water settings.
    result.H13 = result.T13 = result.H110 = result.T110 = 0;
    result.Hmax = result.THmax = result.HmaxStart = 0;
    result.Hmean = result.Tmean = 0;
    // A window that ends early must not carry the previous window's figures or surface.
    result.Energy = 0;
    std::fill(eta_.begin(), eta_.end(), 0.0);
    statistics_.clear();
    cutOffHz_ = 0;
    if (!isValidLength(n) || density_ == 0 || gravity_ == 0) {
        result.TideLevel = 0;
        return true;
    }
    const double rho = density_;
    const double g = gravity_;

    // Least-squares line through p(t); the residual is the wave signal, the line's mean the tide.
    double sumT = 0, sumP = 0, sumPT = 0, sumTT = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i * dt;
        sumT += t;
        sumP += p_[size_t(i)];
        sumPT += p_[size_t(i)] * t;
        sumTT += t * t;
    }
    const double meanT = sumT / n;
    const double meanP = sumP / n;
    const double b = (sumPT - n * meanT * meanP) / (sumTT - meanT * (n * meanT));
    const double a = meanP - meanT * b;
    double sumLevel = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i * dt;
        const double r = p_[size_t(i)] - a - b * t;
        sumLevel += (p_[size_t(i)] - r) / rho / g;
        re_[size_t(i)] = r / rho / g;
        im_[size_t(i)] = 0;
    }
    const double hs = (1.0 / n) * sumLevel;
    result.TideLevel = hs;

    // Forward transform with the engine's rounded 2π.
    forwardFft(n).transform(re_.data(), im_.data(), Fft::Direction::Forward);

    // One-sided amplitudes and phases; the Nyquist bin is not used.
    const int half = n / 2;
    re_[0] /= n;
    im_[0] /= n;
    for (int k = 1; k < n; ++k) {
        re_[size_t(k)] *= 2.0 / n;
        im_[size_t(k)] *= 2.0 / n;
    }
    for (int k = 0; k < half; ++k) {
        amplitude_[size_t(k)] = std::sqrt(re_[size_t(k)] * re_[size_t(k)] + im_[size_t(k)] * im_[size_t(k)]);
        phase_[size_t(k)] = std::atan2(im_[size_t(k)], re_[size_t(k)]);
    }

    // Cut-off: where the pressure attenuation falls to 0.235.
    const double fc = pressure_response::engineCutOffHz(z, hs, g);
    if (!std::isfinite(fc)) return true;
    cutOffHz_ = fc;

    // Transfer factor from the dispersion relation below the cut-off; unity at and above it.
    for (int k = 0; k < half; ++k) {
        const double f = k / dt / n;
        if (f >= fc) {
            gain_[size_t(k)] = 1;
            continue;
        }
        const double omega = kTwoPi * f + kOmegaGuard;
        const double kappa =
            bisect([&](double x) { return omega * omega - g * x * std::tanh(x * (z + hs)); });
        const double gain = std::cosh((z + hs) * kappa) / std::cosh(z * kappa);
        if (!std::isfinite(gain)) return true;
        gain_[size_t(k)] = gain;
    }

    // The surface: the amplified components summed back.
    for (int k = 0; k < half; ++k)
        amplitude_[size_t(k)] *= gain_[size_t(k)];
    if (method_ == SurfaceMethod::LiteralSum)
        synthesis_.literalSum(n, dt, amplitude_.data(), phase_.data(), eta_.data());
    else
        synthesis_.fastSum(n, amplitude_.data(), phase_.data(), eta_.data());

    // Waves by zero down-crossing and their statistics.
    statistics_.compute(eta_.data(), n, dt, rho, g, result);

    // The log line.
    ++windowCounter_;
    return appendLog(result, statistics_.waveCount());
}

bool WaveEngine::appendLog(const WaveResult& result, int waveCount) {
    if (logPath_.isEmpty()) return true;
    QByteArray heights;
    for (double h : statistics_.sortedHeights()) {
        appendFixed(heights, h, 4);
        heights += ' ';
        if (heights.size() >= kLoggedHeightsLength) break;
    }
    QByteArray line =
        QByteArray::number(windowCounter_) + "  COUNT: " + QByteArray::number(waveCount) + "  Energy: ";
    appendFixed(line, result.Energy, 1);
    line += "  ";
    line += heights.left(kLoggedHeightsLength);
    line += "\r\n";

    QFile log(logPath_);
    // Each run starts a fresh log.
    const QIODevice::OpenMode mode = windowCounter_ == 1 ? QIODevice::WriteOnly | QIODevice::Truncate
                                                         : QIODevice::WriteOnly | QIODevice::Append;
    if (!log.open(mode)) return false;
    return log.write(line) == line.size() && log.flush();
}

} // namespace pelago
