// A data CSV and its line-count file (.CS_) through the wave calculation, as the calculator runs
// it. Input: byte 0 picks the interval setting (1..7), then the line-count file's text up to the
// first LF, then the data CSV.
#include "fuzz_support.h"

#include "wave/calculation_status.h"
#include "wave/wave_calculation.h"
#include "wave/wave_source.h"

#include <QDir>
#include <QFile>

using namespace pelago;

namespace {

class SilentStatus : public CalculationStatus {
  public:
    void rateFound(int) override {}
    void modeFound(const QString&) override {}
    void windowsDone(int) override {}
    void failed(const QString&) override {}
};

} // namespace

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
    const QString lineCountPath = WaveSource::findLineCountFile(&basePath);
    WaveCalculation::Parameters parameters;
    parameters.basePath = basePath;
    parameters.csvPath = WaveSource::dataFilePath(basePath);
    parameters.lineCount = WaveSource::readLineCount(lineCountPath);
    parameters.densityGcm3 = 1.025;
    parameters.gravity = 9.8;
    parameters.offsetKPa = -100;
    parameters.seaBedM = 0.5;
    parameters.intervalSetting = 1 + data[0] % 7;

    SilentStatus status;
    WaveCalculation calculation;
    calculation.run(parameters, status);
    QFile::remove(calculation.waveFilePath());
    QFile::remove(calculation.seaFilePath());
    return 0;
}
