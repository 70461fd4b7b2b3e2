#include "surface_synthesis.h"

#include <cmath>
#include <numbers>

namespace pelago {

namespace {

// Terms are added until the next one's bound falls below this share of Σ|a_k|.
constexpr double kRelativeRemainder = 1e-16;
constexpr int kMaxTerms = 12;

} // namespace

SurfaceSynthesis::SurfaceSynthesis(double turn) : turn_(turn) {}
SurfaceSynthesis::~SurfaceSynthesis() = default;

void SurfaceSynthesis::prepare(int n) {
    if (fft_ && fft_->size() == n) return;
    fft_ = std::make_unique<Fft>(n, 2.0 * std::numbers::pi);
    baseRe_.assign(size_t(n), 0.0);
    baseIm_.assign(size_t(n), 0.0);
    re_.assign(size_t(n), 0.0);
    im_.assign(size_t(n), 0.0);
}

void SurfaceSynthesis::literalSum(int n, double dt, const double* a, const double* phase, double* eta) const {
    const int half = n / 2;
    for (int i = 0; i < n; ++i) {
        const double t = dt * i;
        double sum = 0;
        for (int k = 0; k < half; ++k) {
            const double f = k / dt / n;
            sum += a[k] * std::cos(turn_ * f * t + phase[k]);
        }
        eta[i] = sum;
    }
}

void SurfaceSynthesis::fastSum(int n, const double* a, const double* phase, double* eta) {
    prepare(n);
    const int half = n / 2;
    const double epsilon = turn_ - 2.0 * std::numbers::pi;
    const double centre = n / 2.0;

    // c_k = a_k·e^(i(φ_k + εk·centre/N)): the phase drift at the centre of the window is exact.
    double total = 0;
    for (int k = 0; k < half; ++k) {
        const double angle = phase[k] + epsilon * k * centre / n;
        baseRe_[size_t(k)] = a[k] * std::cos(angle);
        baseIm_[size_t(k)] = a[k] * std::sin(angle);
        total += std::abs(a[k]);
    }
    for (int k = half; k < n; ++k)
        baseRe_[size_t(k)] = baseIm_[size_t(k)] = 0;
    for (int i = 0; i < n; ++i)
        eta[i] = 0;

    // Term j: Re[(i·(n−centre))^j / j! · Σ_k c_k (εk/N)^j e^(2πikn/N)].
    // |εk(n−centre)/N| ≤ |ε|·N/4 bounds the j-th term by that power over j! times Σ|a_k|.
    const double reach = std::abs(epsilon) * n / 4.0;
    double bound = 1.0;
    lastTermCount_ = 0;
    for (int j = 0; j < kMaxTerms; ++j) {
        for (int k = 0; k < half; ++k) {
            const double scale = std::pow(epsilon * k / n, j);
            re_[size_t(k)] = baseRe_[size_t(k)] * scale;
            im_[size_t(k)] = baseIm_[size_t(k)] * scale;
        }
        for (int k = half; k < n; ++k)
            re_[size_t(k)] = im_[size_t(k)] = 0;
        fft_->transform(re_.data(), im_.data(), Fft::Direction::Inverse);

        double factorial = 1;
        for (int q = 2; q <= j; ++q)
            factorial *= q;
        // i^j rotates: j mod 4 = 0 → Re, 1 → −Im, 2 → −Re, 3 → Im.
        for (int i = 0; i < n; ++i) {
            const double d = std::pow(i - centre, j) / factorial;
            double part = 0;
            switch (j % 4) {
            case 0:
                part = re_[size_t(i)];
                break;
            case 1:
                part = -im_[size_t(i)];
                break;
            case 2:
                part = -re_[size_t(i)];
                break;
            default:
                part = im_[size_t(i)];
                break;
            }
            eta[i] += d * part;
        }
        ++lastTermCount_;
        bound *= reach / (j + 1);
        if (bound * total <= kRelativeRemainder * total || total == 0) break;
    }
}

} // namespace pelago
