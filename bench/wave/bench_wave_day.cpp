// A whole calculation over 24 hours of continuous 16 Hz data (1,382,400 lines, interval 5 min), the
// way the calculator runs it. Baselines: one plain read of the same data file, and the same run with
// the literal cosine sum, estimated from one literal window, and the run without the spectral
// statistics (zero-crossing files alone).
#include "wave_fixture.h"

#include "wave/surface_synthesis.h"
#include "wave/wave_calculation.h"
#include "wave/wave_engine.h"

#include <vector>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace pelago;

namespace {
// Swallows the progress calls so that console output does not add to the measured time; only a
// failure is printed.
struct Quiet : CalculationStatus {
    void rateFound(int) override {}
    void modeFound(const QString&) override {}
    void windowsDone(int) override {}
    void failed(const QString& text) override { std::fprintf(stderr, "failed: %s\n", qPrintable(text)); }
};
} // namespace

int main() {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("day"));
    const qint64 lines = 24LL * 3600 * 16;
    std::fprintf(stderr, "writing %lld lines...\n", lines);
    if (!wave_fixture::writeDataFiles(base, wave_fixture::continuous(16, lines, 16))) return 1;

    QElapsedTimer timer;
    timer.start();
    QFile plain(base + QStringLiteral(".CSV"));
    plain.open(QIODevice::ReadOnly);
    qint64 bytes = 0;
    while (!plain.atEnd())
        bytes += plain.read(1 << 20).size();
    const double readS = timer.nsecsElapsed() / 1e9;

    WaveCalculation::Parameters p;
    p.csvPath = base + QStringLiteral(".CSV");
    p.basePath = base;
    p.lineCount = lines + 1;
    p.densityGcm3 = 1.025;
    p.gravity = 9.8;
    p.offsetKPa = -100;
    p.seaBedM = 0.85;
    p.intervalSetting = 3;
    p.logPath = dir.filePath(QStringLiteral("runmessage.txt"));
    Quiet quiet;
    WaveCalculation calc;
    timer.restart();
    const auto outcome = calc.run(p, quiet);
    const double runS = timer.nsecsElapsed() / 1e9;
    if (outcome != WaveCalculation::Outcome::Done) return 1;
    const qint64 seaBytes = QFileInfo(calc.seaFilePath()).size();

    // The same run without the spectral statistics and their two files.
    WaveCalculation::Parameters zeroCrossingOnly = p;
    zeroCrossingOnly.spectral = false;
    WaveCalculation plainCalc;
    timer.restart();
    if (plainCalc.run(zeroCrossingOnly, quiet) != WaveCalculation::Outcome::Done) return 1;
    const double plainS = timer.nsecsElapsed() / 1e9;
    std::printf("24 h of 16 Hz data: %lld lines, %.1f MB in, %d windows, %.1f MB of surface out\n", lines,
                bytes / 1e6, calc.windowCount(), seaBytes / 1e6);
    std::printf("whole calculation %.2f s (%.1f ms per window); plain read of the data %.3f s; ratio %.1f\n",
                runS, runS * 1000 / calc.windowCount(), readS, runS / readS);

    std::printf("without the spectral statistics %.2f s; they add %.1f %%\n", plainS,
                100 * (runS - plainS) / plainS);

    std::vector<double> a(4096, 0.01), phase(4096, 0.3), eta(8192);
    SurfaceSynthesis synthesis(WaveEngine::kTwoPi);
    timer.restart();
    synthesis.literalSum(8192, 0.0625, a.data(), phase.data(), eta.data());
    const double literalWindowS = timer.nsecsElapsed() / 1e9;
    std::printf(
        "with the literal sum: about %.0f s (%.2f s per window); the fast path is %.0f times quicker\n",
        literalWindowS * calc.windowCount(), literalWindowS, literalWindowS * calc.windowCount() / runS);
    return 0;
}
