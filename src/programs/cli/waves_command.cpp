#include "waves_command.h"

#include "cli_context.h"

#include "shell/app_settings.h"
#include "view/export_job.h"
#include "view/line_count_file.h"
#include "wave/calculator_settings.h"
#include "wave/wave_calculation.h"
#include "wave/wave_constant_range.h"
#include "wave/wave_text.h"

#include <QDir>
#include <QFileInfo>

#include "cli_output.h"

#include <cstdio>
#include <tuple>

namespace pelago {

namespace {

using namespace cli;

// The data page's parameter texts, used when the hand-over keys were never written.
constexpr double kDefaultDensity = AppSettings::kDefaultDensity;
constexpr double kDefaultGravity = AppSettings::kDefaultGravity;
constexpr double kDefaultOffset = AppSettings::kDefaultCorrection;
constexpr double kDefaultSeaBed = AppSettings::kDefaultProbeToSeabed;

// Progress on stderr as the calculator would write it into the settings file.
class PrintedStatus : public CalculationStatus {
  public:
    void rateFound(int samplesPerSecond) override {
        note(QStringLiteral("%1 samples per second").arg(samplesPerSecond));
    }
    void modeFound(const QString& modeText) override { note(modeText); }
    void windowsDone(int count) override { note(QStringLiteral("%1 windows done").arg(count)); }
    void failed(const QString& text) override { failure_ = text; }
    QString failure() const { return failure_; }

  private:
    QString failure_;
};

const QString kDensity = QStringLiteral("density");
const QString kGravity = QStringLiteral("gravity");
const QString kOffset = QStringLiteral("offset");
const QString kSeaBed = QStringLiteral("seabed");
const QString kInterval = QStringLiteral("interval");

// A data CSV's path without its extension.
QString basePathOf(const QString& csvPath) {
    const QFileInfo info(csvPath);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return info.dir().filePath(dot > 0 ? name.left(dot) : name);
}

int computeWaves(const CliOptions& options) {
    const AppFolder folder = CliContext(options).folder();
    const CalculatorSettings stored = CalculatorSettings::read(folder.settingsPath());
    WaveCalculation::Parameters parameters;
    parameters.densityGcm3 = stored.hasDensity ? stored.density : kDefaultDensity;
    parameters.gravity = stored.hasGravity ? stored.gravity : kDefaultGravity;
    parameters.offsetKPa = stored.hasOffset ? stored.offset : kDefaultOffset;
    parameters.seaBedM = stored.hasSeaBed ? stored.seaBed : kDefaultSeaBed;
    parameters.intervalSetting = stored.interval;
    const std::tuple<QString, WaveConstant, double*> constants[] = {
        {kDensity, WaveConstant::Density, &parameters.densityGcm3},
        {kGravity, WaveConstant::Gravity, &parameters.gravity},
        {kOffset, WaveConstant::Offset, &parameters.offsetKPa},
        {kSeaBed, WaveConstant::SeaBed, &parameters.seaBedM}};
    // An impossible constant would replace good results with zero waves: it is refused before any
    // file is touched, whether typed or stored in Dororo.ini.
    for (const auto& [option, constant, value] : constants) {
        const bool given = options.isSet(option);
        const bool read = !given || wave_text::parseReal(options.value(option).toUtf8(), value);
        if (!read || !isUsableWaveConstant(constant, *value))
            return usageError(options,
                              QStringLiteral("bad value for --%1: %2 (%3)%4")
                                  .arg(option, given ? options.value(option) : QString::number(*value),
                                       usableWaveConstantRange(constant),
                                       given ? QString() : QStringLiteral(", from Dororo.ini Cal_WAVE")));
    }
    if (options.isSet(kInterval)) {
        bool ok = false;
        parameters.intervalSetting = options.value(kInterval).toInt(&ok);
        if (!ok || parameters.intervalSetting < 1 || parameters.intervalSetting > 7)
            return usageError(
                options, QStringLiteral("bad value for --interval: %1 (1..7)").arg(options.value(kInterval)));
    }

    QString csv = options.arguments().constFirst();
    if (!QFileInfo(csv).isFile()) {
        note(QStringLiteral("no such file: %1").arg(csv));
        return kExitFailed;
    }
    csv = QFileInfo(csv).absoluteFilePath();
    if (csv.endsWith(QStringLiteral(".hyr"), Qt::CaseInsensitive)) {
        CliContext context(options);
        QString error;
        if (!context.load(&error)) return usageError(options, error);
        const ExportOutcome exported =
            ExportJob::exportFile(folder, context.settings(), context.texts(), csv);
        if (!exported.ok) {
            note(QStringLiteral("export of %1 failed: %2").arg(csv, exported.errorText));
            return kExitFailed;
        }
        note(QStringLiteral("data CSV: %1").arg(exported.csvPath));
        csv = exported.csvPath;
    }
    parameters.csvPath = csv;
    parameters.basePath = basePathOf(csv);
    QString countNote;
    parameters.lineCount = checkedLineCount(csv, &countNote);
    if (!countNote.isEmpty()) note(countNote);
    parameters.logPath = folder.file(QStringLiteral("runmessage.txt"));

    PrintedStatus status;
    WaveCalculation calculation;
    switch (calculation.run(parameters, status)) {
    case WaveCalculation::Outcome::NoData:
        note(QStringLiteral(
                 "wave calculation of %1 failed: not a data CSV (lines 1 and 2 must begin \"1,\" and "
                 "\"2,\")")
                 .arg(csv));
        return kExitFailed;
    case WaveCalculation::Outcome::Failed:
        note(QStringLiteral("wave calculation of %1 failed: %2").arg(csv, status.failure()));
        return kExitFailed;
    case WaveCalculation::Outcome::Done:
        break;
    }
    note(QStringLiteral("%1 windows").arg(calculation.windowCount()));
    writeOut(calculation.waveFilePath().toUtf8() + '\n' + calculation.seaFilePath().toUtf8() + '\n');
    return kExitOk;
}

const CliCommand kWaves{
    QStringLiteral("waves"),
    QStringLiteral("DATAFILE [--density D] [--gravity G] [--offset O] [--seabed H] [--interval 1..7]"),
    QStringLiteral("Compute the wave statistics, print the result paths."),
    QStringLiteral(
        "DATAFILE is a data CSV, or a raw file (.hyr) exported first. Writes <base>_wave.csv and "
        "<base>_sea.csv beside it, replacing earlier results only when the calculation succeeds.\n"
        "Parameters not given come from Dororo.ini section Cal_WAVE (else 1.025, 9.8, -100.0, 0.85, "
        "interval 3)."),
    {{{kDensity}, QStringLiteral("Sea-water density, g/cm³."), QStringLiteral("D")},
     {{kGravity}, QStringLiteral("Acceleration of gravity, m/s²."), QStringLiteral("G")},
     {{kOffset},
      QStringLiteral("Added to every pressure, kPa (normally minus the atmosphere)."),
      QStringLiteral("O")},
     {{kSeaBed}, QStringLiteral("Sensor height above the sea bed, m."), QStringLiteral("H")},
     {{kInterval},
      QStringLiteral("Calculation interval 1..7: 1, 2, 5, 10, 20, 30, 60 minutes."),
      QStringLiteral("1..7")}},
    1,
    1,
    computeWaves};

} // namespace

const CliCommand& wavesCommand() {
    return kWaves;
}

qint64 checkedLineCount(const QString& csvPath, QString* note) {
    // A stale or damaged cache would schedule windows past the end of the data, without end for a
    // huge count: the data file's own count decides.
    const qint64 cached = LineCountFile::read(csvPath);
    const qint64 counted = LineCountFile::countLines(csvPath);
    if (cached >= 0 && cached != counted)
        *note = QStringLiteral("%1 says %2 lines, the data file has %3: %3 used")
                    .arg(QDir::toNativeSeparators(LineCountFile::pathFor(csvPath)))
                    .arg(cached)
                    .arg(counted);
    return std::max<qint64>(counted, 0);
}

} // namespace pelago
