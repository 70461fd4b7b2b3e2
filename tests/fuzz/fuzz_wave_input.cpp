// A data CSV and its line-count file (.CS_) through the wave input, in the order the calculation
// takes its steps: rate, mode, bursts, the windows and their pressure series (the statistics of the
// windows are arithmetic on those series and are left out, they would slow the runs down a hundredfold).
// Input: byte 0 picks the interval setting (1..7), then the line-count file's text up to the
// first LF, then the data CSV.
#include "fuzz_support.h"

#include "wave/wave_input.h"
#include "wave/wave_source.h"

#include <QDir>

#include <vector>

using namespace pelago;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    if (size < 1) return 0;
    const QByteArrayView rest = fuzz::bytesOf(data + 1, size - 1);
    const qsizetype lineEnd = rest.indexOf('\n');
    const QByteArrayView countText = lineEnd < 0 ? rest : rest.first(lineEnd + 1);
    const QByteArrayView csv = lineEnd < 0 ? QByteArrayView() : rest.sliced(lineEnd + 1);
    fuzz::writeScratchFile(QStringLiteral("H_recoder/PB0042/fuzz.cs_"), countText);
    fuzz::writeScratchFile(QStringLiteral("H_recoder/PB0042/fuzz.CSV"), csv);

    QString basePath = QDir(fuzz::scratchFolder()).filePath(QStringLiteral("H_recoder/PB0042/fuzz"));
    const qint64 lineCount = WaveSource::readLineCount(WaveSource::findLineCountFile(&basePath));
    const int interval = 1 + data[0] % 7;

    WaveInput input;
    input.open(WaveSource::dataFilePath(basePath));
    if (!input.hasFirstLines() || !input.detectRate().isEmpty()) return 0;
    std::vector<qint64> starts;
    if (input.decideMode() == WaveInput::Mode::Burst) {
        if (!input.findBursts().isEmpty()) return 0;
        input.burstText();
        starts = input.burstWindows(interval, lineCount);
    } else {
        starts = input.continuousWindows(interval);
    }
    std::vector<double> pressure(size_t(input.windowLength()));
    for (qint64 start : starts)
        input.fillPressure(start, -100, pressure.data());
    return 0;
}
