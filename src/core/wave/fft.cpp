/*
 * Computes an unscaled FFT in place. The constructor prepares a bit-reversal table and half a turn
 * of cosines and sines; transform reorders the input with the first, then merges blocks of
 * doubling size with the second. transform only reads the tables, so one object serves many calls.
 * re and im must be separate arrays of n values.
 */
#include "fft.h"

#include <cmath>
#include <utility>

namespace pelago {

Fft::Fft(int n, double fullTurn) : n_(n), log2n_(0), fullTurn_(fullTurn) {
    while ((1 << log2n_) < n_)
        ++log2n_;
    bitReversed_.resize(size_t(n_));
    for (int i = 0; i < n_; ++i) {
        int r = 0;
        // Mirrors the low log2n_ bits: for n = 8, index 3 (011) maps to 6 (110).
        for (int b = 0; b < log2n_; ++b)
            if (i & (1 << b)) r |= 1 << (log2n_ - 1 - b);
        bitReversed_[size_t(i)] = r;
    }
    // q·(turn/n) equals k·(turn/n)·2^e to the last bit, since scaling by a power of two is exact.
    const double step = fullTurn_ / n_;
    cos_.resize(size_t(n_ / 2));
    sin_.resize(size_t(n_ / 2));
    for (int q = 0; q < n_ / 2; ++q) {
        const double theta = q * step;
        cos_[size_t(q)] = std::cos(theta);
        sin_[size_t(q)] = std::sin(theta);
    }
}

void Fft::transform(double* re, double* im, Direction direction) const {
    for (int i = 0; i < n_; ++i) {
        const int r = bitReversed_[size_t(i)];
        // The mapping is its own inverse, so without this test a pair would be swapped twice and
        // end up unchanged.
        if (r > i) {
            std::swap(re[i], re[r]);
            std::swap(im[i], im[r]);
        }
    }
    const double sign = direction == Direction::Forward ? -1.0 : 1.0;
    for (int s = 0; s < log2n_; ++s) {
        const int half = 1 << s;
        // For n = 8 and half = 2 the stride is 2, so k = 0, 1 pick table entries 0 and 2; the
        // index stays below n/2.
        const int stride = 1 << (log2n_ - s - 1); // twiddle index step
        for (int base = 0; base < n_; base += 2 * half) {
            for (int k = 0; k < half; ++k) {
                const double wr = cos_[size_t(k * stride)];
                const double wi = sign * sin_[size_t(k * stride)];
                const int upper = base + k;
                const int lower = upper + half;
                const double lr = re[lower];
                const double li = im[lower];
                const double tr = lr * wr - li * wi;
                const double ti = lr * wi + li * wr;
                // The lower element is written first because both results need the old upper
                // value.
                re[lower] = re[upper] - tr;
                im[lower] = im[upper] - ti;
                re[upper] += tr;
                im[upper] += ti;
            }
        }
    }
}

} // namespace pelago
