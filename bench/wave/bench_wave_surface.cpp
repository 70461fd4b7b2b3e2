// Surface synthesis of one window: the literal N²/2 cosine sum against the Taylor-corrected inverse
// FFTs, at every window length; prints the time per window, the ratio and the largest difference.
#include "wave/surface_synthesis.h"
#include "wave/wave_engine.h"

#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace pelago;

int main() {
    std::printf("%6s %14s %14s %10s %8s %14s\n", "N", "literal ms", "fast ms", "ratio", "terms",
                "max |diff| m");
    for (int n : {1024, 2048, 4096, 8192}) {
        const double dt = 512.0 / n;
        // A realistic amplified spectrum: a swell peak at 0.12 Hz over a small broad floor.
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> u(0, 1);
        std::vector<double> a(static_cast<size_t>(n / 2)), phase(static_cast<size_t>(n / 2));
        for (int k = 0; k < n / 2; ++k) {
            a[size_t(k)] = 0.3 * std::exp(-std::pow((k / 512.0 - 0.12) / 0.06, 2)) + 1e-3 * u(rng);
            phase[size_t(k)] = 6.283 * u(rng) - 3.1415;
        }
        SurfaceSynthesis synthesis(WaveEngine::kTwoPi);
        std::vector<double> literal(static_cast<size_t>(n)), fast(static_cast<size_t>(n));

        QElapsedTimer timer;
        timer.start();
        synthesis.literalSum(n, dt, a.data(), phase.data(), literal.data());
        const double literalMs = timer.nsecsElapsed() / 1e6;

        constexpr int kRepeats = 50;
        timer.restart();
        for (int r = 0; r < kRepeats; ++r)
            synthesis.fastSum(n, a.data(), phase.data(), fast.data());
        const double fastMs = timer.nsecsElapsed() / 1e6 / kRepeats;

        double worst = 0;
        for (int i = 0; i < n; ++i)
            worst = std::max(worst, std::abs(fast[size_t(i)] - literal[size_t(i)]));
        std::printf("%6d %14.3f %14.4f %10.1f %8d %14.3g\n", n, literalMs, fastMs, literalMs / fastMs,
                    synthesis.lastTermCount(), worst);
    }
    return 0;
}
