/*
 * Runs the wave calculation for one data file from the command line. computeWaves builds its
 * parameters in layers, a built-in default, then the value stored in the settings file, then the
 * option typed, and checks them before it looks at the data file. A raw .hyr file is exported to a
 * data CSV first, and from then on the CSV takes its place. The calculation writes its result
 * files beside that CSV, reports through PrintedStatus, and the paths or a JSON object go to
 * standard output. With the netcdf format those results are then packed into a further file. The
 * order matters: the base path, the line count and the NetCDF description all depend on the final
 * CSV path.
 */
#include "waves_command.h"

#include "cli_context.h"
#include "cli_format_options.h"

#include "netcdf/wave_netcdf_export.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "view/barometric_source.h"
#include "view/export_job.h"
#include "view/line_count_file.h"
#include "wave/calculator_settings.h"
#include "wave/wave_calculation.h"
#include "wave/wave_constant_range.h"
#include "wave/wave_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli_output.h"

#include <cstdio>
#include <tuple>

namespace pelago {

namespace {

using namespace cli;

// The data page's parameter texts, used when the hand-over keys were never written.
constexpr double kDefaultDensity = AppSettings::kDefaultDensity;
constexpr double kDefaultGravity = AppSettings::kDefaultGravity;
// The help text below gives this as -100.0: it is added to each pressure, so a negative value
// takes the atmosphere away.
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
    // Keeps the text instead of printing it, so that computeWaves can report it once, together
    // with the file's path.
    void failed(const QString& text) override { failure_ = text; }
    QString failure() const { return failure_; }

  private:
    // Stays empty unless the calculation calls failed().
    QString failure_;
};

// Option names without dashes, shared by the lookups in computeWaves and the option table in
// kWaves. They must stand above kWaves: objects at namespace scope are initialized in the order of
// their definition within a source file, and kWaves copies these strings while it is built.
const QString kDensity = QStringLiteral("density");
const QString kGravity = QStringLiteral("gravity");
const QString kOffset = QStringLiteral("offset");
const QString kSeaBed = QStringLiteral("seabed");
const QString kInterval = QStringLiteral("interval");
const QString kMinResponse = QStringLiteral("min-response");
const QString kTail = QStringLiteral("tail");
const QString kOut = QStringLiteral("out");
const QString kUtcOffset = QStringLiteral("utc-offset");
const QString kBaro = QStringLiteral("baro");

// Every window's zero-crossing and spectral figures, with the files and the cut-off rule.
QByteArray resultsJson(const WaveCalculation& calculation, const SpectralRule& rule) {
    // The caller must have finished a successful run, since the figures and the four paths are
    // read back from the calculation object.
    QJsonArray windows;
    for (const WaveCalculation::WindowFigures& w : calculation.figures()) {
        const WaveResult& z = w.waves;
        const SpectralResult& s = w.spectral;
        // QJsonObject keeps its keys sorted, so the printed order is alphabetical and not the
        // order written here. A figure that is not finite comes out as null, because JSON has no
        // notation for it.
        windows.append(QJsonObject{{QStringLiteral("window"), w.number},
                                   {QStringLiteral("endTime"), QString::fromLatin1(w.endTime)},
                                   {QStringLiteral("h13"), z.H13},
                                   {QStringLiteral("t13"), z.T13},
                                   {QStringLiteral("h110"), z.H110},
                                   {QStringLiteral("t110"), z.T110},
                                   {QStringLiteral("hmax"), z.Hmax},
                                   {QStringLiteral("thmax"), z.THmax},
                                   {QStringLiteral("hmean"), z.Hmean},
                                   {QStringLiteral("tmean"), z.Tmean},
                                   {QStringLiteral("tideLevel"), z.TideLevel},
                                   {QStringLiteral("energy"), z.Energy},
                                   {QStringLiteral("hm0"), s.hm0},
                                   {QStringLiteral("tp"), s.tp},
                                   {QStringLiteral("tm01"), s.tm01},
                                   {QStringLiteral("tm02"), s.tm02},
                                   {QStringLiteral("te"), s.te},
                                   {QStringLiteral("cutoffHz"), s.cutOffHz},
                                   {QStringLiteral("depth"), s.depth}});
    }
    // The rule is the one passed to the calculation, so a reader can tell which cut-off and tail
    // produced the spectral figures.
    const QJsonObject object{{QStringLiteral("wave"), calculation.waveFilePath()},
                             {QStringLiteral("sea"), calculation.seaFilePath()},
                             {QStringLiteral("spectral"), calculation.spectralFilePath()},
                             {QStringLiteral("spectrum"), calculation.spectrumFilePath()},
                             {QStringLiteral("cutoffRule"), QString::fromLatin1(rule.ruleName())},
                             {QStringLiteral("cutoffValue"), rule.ruleValue()},
                             {QStringLiteral("tail"), QString::fromLatin1(rule.tailName())},
                             {QStringLiteral("windows"), windows}};
    // Compact output has no line end of its own; the added one makes the whole result a single
    // line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Returns the usage code for a bad option or stored constant, kExitFailed when a file, the
// calculation or the NetCDF export fails, and kExitOk otherwise. Option checks come first, so a
// typing error leaves earlier results as they were.
int computeWaves(const CliOptions& options) {
    // This context is used for its folder without calling load(); the complete settings are loaded
    // further down, where a raw file has to be exported.
    const AppFolder folder = CliContext(options).folder();
    const CalculatorSettings stored = CalculatorSettings::read(folder.settingsPath());
    WaveCalculation::Parameters parameters;
    // The has... flags tell a stored value from a missing one, so a stored 0 is not mistaken for
    // "not set" and goes on to the range check.
    parameters.densityGcm3 = stored.hasDensity ? stored.density : kDefaultDensity;
    parameters.gravity = stored.hasGravity ? stored.gravity : kDefaultGravity;
    parameters.offsetKPa = stored.hasOffset ? stored.offset : kDefaultOffset;
    parameters.seaBedM = stored.hasSeaBed ? stored.seaBed : kDefaultSeaBed;
    parameters.intervalSetting = stored.interval;
    // Each entry points into parameters, so the loop below checks the stored or default value in
    // place and parseReal overwrites it when the option is typed. With a stored density of 1.025,
    // --density 1.03 leaves 1.03 in parameters; without the option 1.025 stays.
    const std::tuple<QString, WaveConstant, double*> constants[] = {
        {kDensity, WaveConstant::Density, &parameters.densityGcm3},
        {kGravity, WaveConstant::Gravity, &parameters.gravity},
        {kOffset, WaveConstant::Offset, &parameters.offsetKPa},
        {kSeaBed, WaveConstant::SeaBed, &parameters.seaBedM}};
    // An impossible constant would replace good results with zero waves: it is refused before any
    // file is touched, whether typed or stored in Dororo.ini.
    for (const auto& [option, constant, value] : constants) {
        const bool given = options.isSet(option);
        // The parse is skipped when the option is absent, which leaves the stored value in place
        // for the range test.
        const bool read = !given || wave_text::parseReal(options.value(option).toUtf8(), value);
        // The read result is tested first, so a text that is no number is refused whatever the
        // parameter still holds.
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
        // toInt gives 0 with ok false for text such as "5min". The number is a choice, not a
        // length: by the help text 3 means 5 minutes and 7 means 60.
        if (!ok || parameters.intervalSetting < 1 || parameters.intervalSetting > 7)
            return usageError(
                options, QStringLiteral("bad value for --interval: %1 (1..7)").arg(options.value(kInterval)));
    }

    // A stored response outside the open range 0 to 1, such as 0, leaves the default rule in force
    // instead of stopping the command.
    if (stored.spectralResponse > 0 && stored.spectralResponse < 1)
        parameters.spectralRule = SpectralRule::minimumResponse(stored.spectralResponse);
    // This must follow the assignment above, which replaces the whole rule including its tail.
    // Either source can switch the tail on; no option here switches a stored tail off.
    parameters.spectralRule.tail = stored.spectralTail || options.isSet(kTail);
    if (options.isSet(kMinResponse)) {
        double limit = 0;
        // The range is written as a negated "inside" test so that a NaN is refused too: its
        // comparisons are false, and "limit <= 0 || limit >= 1" would let it through. 0.05 passes,
        // 0 and 1 do not.
        if (!wave_text::parseReal(options.value(kMinResponse).toUtf8(), &limit) || !(limit > 0 && limit < 1))
            return usageError(options, QStringLiteral("bad value for --min-response: %1 (above 0, below 1)")
                                           .arg(options.value(kMinResponse)));
        // A new rule replaces the old one, so the tail decided above is handed over or it would be
        // lost.
        parameters.spectralRule = SpectralRule::minimumResponse(limit, parameters.spectralRule.tail);
    }
    QString format;
    // Both readers below get its address, and when one returns false the command exits with the
    // code it then holds.
    int usage = kExitUsage;
    if (!readFormat(options, &format, &usage)) return usage;
    const bool netcdf = format == QLatin1String("netcdf");
    // Both values are used solely in the NetCDF part at the end, so without that format they would
    // have no effect.
    if (!netcdf && (options.isSet(kOut) || options.isSet(kUtcOffset)))
        return usageError(options, QStringLiteral("--out and --utc-offset are for --format netcdf"));
    // Read now, although it is needed after the calculation, so that a bad offset stops the
    // command before result files are written.
    std::optional<UtcOffset> offset;
    if (!readUtcOffset(options, &offset, &usage)) return usage;

    QString csv = options.arguments().constFirst();
    // isFile is false for a directory as well as for a missing path.
    if (!QFileInfo(csv).isFile()) {
        note(QStringLiteral("no such file: %1").arg(csv));
        return kExitFailed;
    }
    // Stays empty without --baro, and is handed to the export in that state too.
    QString baroPath;
    if (options.isSet(kBaro)) {
        baroPath = QFileInfo(options.value(kBaro)).absoluteFilePath();
        QString why;
        // Loaded ahead of the export and the calculation, so a series that cannot be used ends the
        // command with nothing written.
        parameters.atmosphere = barometric_source::load(baroPath, &why);
        if (!parameters.atmosphere) {
            note(QStringLiteral("barometric series refused: %1").arg(why));
            return kExitFailed;
        }
    }
    // Made absolute before the other paths are derived from it, so the printed paths do not depend
    // on the reader's working directory.
    csv = QFileInfo(csv).absoluteFilePath();
    if (csv.endsWith(QStringLiteral(".hyr"), Qt::CaseInsensitive)) {
        CliContext context(options);
        QString error;
        // The complete settings matter to the export alone; a data CSV is calculated without
        // loading them.
        if (!context.load(&error)) return usageError(options, error);
        AppSettings settings = context.settings();
        // Works on a copy of the settings. The path is replaced even when it is empty, so the
        // export follows this command's --baro and not a series kept in the settings, and the
        // CSV's depths and the wave results use the same choice.
        settings.barometricSeriesPath = baroPath;
        const ExportOutcome exported = ExportJob::exportFile(folder, settings, context.texts(), csv);
        if (!exported.ok) {
            note(QStringLiteral("export of %1 failed: %2").arg(csv, exported.errorText));
            return kExitFailed;
        }
        note(QStringLiteral("data CSV: %1").arg(exported.csvPath));
        // From here on csv means the exported file: the base path, the line count and the NetCDF
        // description must refer to it, not to the raw file.
        csv = exported.csvPath;
    }
    parameters.csvPath = csv;
    parameters.basePath = basePathOf(csv);
    QString countNote;
    // Counted after a raw file's export, because the count has to describe the CSV that the
    // calculation will read.
    parameters.lineCount = checkedLineCount(csv, &countNote);
    if (!countNote.isEmpty()) note(countNote);
    parameters.logPath = folder.file(QStringLiteral("runmessage.txt"));

    PrintedStatus status;
    WaveCalculation calculation;
    switch (calculation.run(parameters, status)) {
    // No text from the status object is used here; the Failed case below is the one that reports
    // status.failure().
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
    if (options.json())
        writeOut(resultsJson(calculation, parameters.spectralRule));
    else // the zero-crossing files, as scripts read them; --json names the spectral ones too
        writeOut(calculation.waveFilePath().toUtf8() + '\n' + calculation.seaFilePath().toUtf8() + '\n');
    // The paths or the JSON object have been printed by now, so if the NetCDF export fails the
    // command returns kExitFailed although the CSV results exist.
    if (!netcdf) return kExitOk;

    WaveNetcdfOptions described;
    described.utcOffset = offset;
    described.dataCsvPath = csv;
    described.program = QCoreApplication::applicationName();
    described.programVersion = CliContext(options).profile().versionText;
    described.commandLine = QCoreApplication::arguments().join(QLatin1Char(' '));
    // The values the run received, after defaults, stored settings and options were merged, not
    // the stored ones.
    described.densityGPerCm3 = parameters.densityGcm3;
    described.gravityMPerS2 = parameters.gravity;
    described.pressureOffsetKPa = parameters.offsetKPa;
    described.sensorHeightM = parameters.seaBedM;
    // "-" has to reach the exporter unchanged: absoluteFilePath would turn it into a file of that
    // name in the working directory.
    const QString out = options.isSet(kOut) && options.value(kOut) != QLatin1String("-")
                            ? QFileInfo(options.value(kOut)).absoluteFilePath()
                            : options.value(kOut);
    // Takes the base path rather than the figures: the exporter finds the result files beside the
    // data through it, so the calculation must have finished.
    const ExportOutcome written = WaveNetcdfExport::exportFile(parameters.basePath, out, described);
    if (!written.ok) {
        note(QStringLiteral("NetCDF export of the wave results failed: %1").arg(written.errorText));
        return kExitFailed;
    }
    // Despite its name, csvPath holds the NetCDF file's path here. It is left out for "-", where
    // no file is named, and with --json, where the object printed above is not followed by a plain
    // line.
    if (out != QLatin1String("-") && !options.json()) writeOut(written.csvPath.toUtf8() + '\n');
    return kExitOk;
}

// The help text repeats the defaults, the interval choices and the output names as plain words, so
// a change to the constants or the calculation has to be made here as well.
const CliCommand kWaves{
    QStringLiteral("waves"),
    QStringLiteral("DATAFILE [--density D] [--gravity G] [--offset O] [--seabed H] [--interval 1..7] "
                   "[--min-response R] [--tail] [--format csv|netcdf] [--out FILE] [--utc-offset OFFSET] "
                   "[--baro SERIES]"),
    QStringLiteral("Compute the wave statistics, print the result paths."),
    QStringLiteral(
        "DATAFILE is a data CSV, or a raw file (.hyr) exported first. Writes <base>_wave.csv, "
        "<base>_sea.csv, <base>_spectral.csv and <base>_spectrum.csv beside it, replacing earlier results "
        "only when the calculation succeeds. With --json one object with the four paths, the spectral "
        "cut-off rule and every window's zero-crossing and spectral figures.\n"
        "The spectral statistics trust the pressure correction up to the zero-crossing engine's cut-off "
        "unless --min-response sets a minimum pressure response.\n"
        "Parameters not given come from Dororo.ini section Cal_WAVE (else 1.025, 9.8, -100.0, 0.85, "
        "interval 3).\n"
        "With --format netcdf the results (and the spectral ones, <base>_spectral.csv, where present) also "
        "go to a CF-1.8 NetCDF-4 file, <base>_wave.nc or FILE, whose times are UTC: the clock's offset is "
        "--utc-offset, else the one kept for the data file, else this computer's zone at its start.\n"

        "With --baro the atmospheric pressure of SERIES at each sample's time is subtracted instead of "
        "the offset, in the tide level and the depth of every window (and in the depth of a raw file's "
        "data CSV). SERIES is a CSV of time and kPa on the logger's clock or the raw file (.hyr) of a "
        "logger kept in air; it must cover the data with readings at most 2 h apart, otherwise nothing "
        "is written and the gap is named."),
    {{{kDensity}, QStringLiteral("Sea-water density, g/cm³."), QStringLiteral("D")},
     {{kGravity}, QStringLiteral("Acceleration of gravity, m/s²."), QStringLiteral("G")},
     {{kOffset},
      QStringLiteral("Added to every pressure, kPa (normally minus the atmosphere)."),
      QStringLiteral("O")},
     {{kSeaBed}, QStringLiteral("Sensor height above the sea bed, m."), QStringLiteral("H")},
     {{kInterval},
      QStringLiteral("Calculation interval 1..7: 1, 2, 5, 10, 20, 30, 60 minutes."),
      QStringLiteral("1..7")},
     {{kMinResponse},
      QStringLiteral("Spectral cut-off where the pressure response falls to R (0 < R < 1)."),
      QStringLiteral("R")},
     {{kTail}, QStringLiteral("Continue the spectrum above its cut-off as f^-4.")},
     formatOption(),
     {{kOut},
      QStringLiteral("Write the NetCDF file to FILE (\"-\": standard output)."),
      QStringLiteral("FILE")},
     utcOffsetOption(),
     {{kBaro},
      QStringLiteral("Atmospheric pressure series (CSV of time,kPa or a raw file) instead of the offset."),
      QStringLiteral("SERIES")}},
    1,
    1,
    computeWaves};

} // namespace

QString basePathOf(const QString& csvPath) {
    const QFileInfo info(csvPath);
    const QString name = info.fileName();
    // Searches the file name alone, so a dot in a folder name is not taken for an extension:
    // "run.1/site" stays whole.
    const qsizetype dot = name.lastIndexOf(u'.');
    // Cuts at the last dot, so "a.b.csv" gives "a.b". A dot in first place is kept: ".csv" stays
    // ".csv" rather than becoming an empty name.
    return info.dir().filePath(dot > 0 ? name.left(dot) : name);
}

const CliCommand& wavesCommand() {
    return kWaves;
}

// Returns the counted number in both cases; the cache decides nothing but whether a note is
// written. The note is left untouched when there is nothing to report, so the caller passes an
// empty string and tests it afterwards.
qint64 checkedLineCount(const QString& csvPath, QString* note) {
    // A stale or damaged cache would schedule windows past the end of the data, without end for a
    // huge count: the data file's own count decides.
    const qint64 cached = LineCountFile::read(csvPath);
    const qint64 counted = LineCountFile::countLines(csvPath);
    // A negative cached value stands for no usable count and gives no note. With 500 cached and
    // 480 counted, the note names both and 480 is returned.
    if (cached >= 0 && cached != counted)
        *note = QStringLiteral("%1 says %2 lines, the data file has %3: %3 used")
                    .arg(QDir::toNativeSeparators(LineCountFile::pathFor(csvPath)))
                    .arg(cached)
                    .arg(counted);
    // A negative count becomes 0, so the schedule gets no negative length.
    return std::max<qint64>(counted, 0);
}

} // namespace pelago
