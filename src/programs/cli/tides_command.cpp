/*
 * Provides two commands: one fits tide constituents to the depth record of a data file, the other
 * computes levels from such a table. Both check their options before they touch the data, so a bad
 * option ends early with a usage error. The analysis brings its input to a data CSV, exporting a
 * raw file if needed, and leaves the fitting to TideRun. The prediction steps through clock times,
 * subtracts the UTC offset for the computation and prints the clock times again. Helpers return
 * false with the exit status set, which the command passes on.
 */
#include "tides_command.h"

#include "cli_context.h"
#include "tide_options.h"
#include "waves_command.h"

#include "common/atomic_file.h"
#include "common/logger_time.h"
#include "tide/harmonic_analysis.h"
#include "tide/tide_constituents.h"
#include "tide/tide_files.h"
#include "tide/tide_prediction.h"
#include "tide/tide_run.h"
#include "view/export_job.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include "cli_output.h"

namespace pelago {

namespace {

using namespace cli;

// The command definitions at the end use these names while statics are initialised, which runs in
// order of definition within a file, so the names must stay above them.
const QString kConstituents = QStringLiteral("constituents");
const QString kLatitude = QStringLiteral("latitude");
const QString kUtcOffset = QStringLiteral("utc-offset");
const QString kInterval = QStringLiteral("interval");
const QString kFrom = QStringLiteral("from");
const QString kTo = QStringLiteral("to");
const QString kStep = QStringLiteral("step");
// Bounds the memory predictTide needs, since it holds all times, levels and output rows at once.
constexpr qint64 kMaxPredictedTimes = 20000000;

// Leaves 0, a clock on UTC, when the option is not given. On false, status holds the exit code to
// return.
bool readUtcOffset(const CliOptions& options, qint64* seconds, int* status) {
    *seconds = 0;
    if (options.isSet(kUtcOffset) && !tide_options::parseUtcOffset(options.value(kUtcOffset), seconds)) {
        *status = usageError(
            options,
            QStringLiteral("bad value for --utc-offset: %1 (±HH:MM)").arg(options.value(kUtcOffset)));
        return false;
    }
    return true;
}

// The data CSV of DATAFILE: itself, or for a raw file its export.
bool dataCsvOf(const CliOptions& options, QString* csv, int* status) {
    *csv = options.arguments().constFirst();
    if (!QFileInfo(*csv).isFile()) {
        note(QStringLiteral("no such file: %1").arg(*csv));
        *status = kExitFailed;
        return false;
    }
    *csv = QFileInfo(*csv).absoluteFilePath();
    // Only the .hyr ending, whatever its case, marks a raw file; anything else is taken as a data
    // CSV and goes on unchanged.
    if (!csv->endsWith(QStringLiteral(".hyr"), Qt::CaseInsensitive)) return true;
    // The context is loaded only on this path, so analysing a CSV does not depend on it.
    CliContext context(options);
    QString error;
    if (!context.load(&error)) {
        *status = usageError(options, error);
        return false;
    }
    const ExportOutcome exported =
        ExportJob::exportFile(context.folder(), context.settings(), context.texts(), *csv);
    if (!exported.ok) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the path is not
        // taken for a marker.
        note(QStringLiteral("export of %1 failed: %2").arg(*csv, exported.errorText));
        *status = kExitFailed;
        return false;
    }
    note(QStringLiteral("data CSV: %1").arg(exported.csvPath));
    *csv = exported.csvPath;
    return true;
}

int analyseTides(const CliOptions& options) {
    int status = kExitOk;
    HarmonicAnalysis::Options analysisOptions;
    if (!readUtcOffset(options, &analysisOptions.utcOffsetSeconds, &status)) return status;
    if (options.isSet(kLatitude)) {
        bool ok = false;
        // Checked for its range only; the latitude is not handed to the analysis.
        const double latitude = options.value(kLatitude).toDouble(&ok);
        if (!ok || latitude < -90.0 || latitude > 90.0)
            return usageError(
                options,
                QStringLiteral("bad value for --latitude: %1 (-90..90)").arg(options.value(kLatitude)));
    }
    const QString list = options.isSet(kConstituents) ? options.value(kConstituents) : QStringLiteral("auto");
    if (list.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
        for (const QString& name : list.split(u',', Qt::SkipEmptyParts)) {
            const int index = tideConstituentIndex(name.trimmed());
            if (index < 0) return usageError(options, QStringLiteral("unknown constituent: %1").arg(name));
            // A name given twice, as in "M2,S2,M2", is fitted once; two equal terms would leave
            // the least squares without a unique solution.
            if (!analysisOptions.constituents.contains(index)) analysisOptions.constituents.append(index);
        }
        // auto passes on an empty list, so a value such as "," must be refused here or it would
        // act like auto.
        if (analysisOptions.constituents.isEmpty())
            return usageError(options, QStringLiteral("--constituents names none"));
    }
    qint64 intervalSeconds = WaterLevelSeries::kDefaultIntervalSeconds;
    if (options.isSet(kInterval)) {
        bool ok = false;
        const int minutes = options.value(kInterval).toInt(&ok);
        if (!ok || minutes < 1 || minutes > 180)
            return usageError(options, QStringLiteral("bad value for --interval: %1 (1..180 minutes)")
                                           .arg(options.value(kInterval)));
        intervalSeconds = minutes * 60;
    }

    QString csv;
    // csv may now name an exported file, so the base path below follows that file and not the raw
    // one.
    if (!dataCsvOf(options, &csv, &status)) return status;
    TideRun run;
    QString error;
    if (!run.run(csv, basePathOf(csv), analysisOptions, intervalSeconds, &error)) {
        note(QStringLiteral("tide analysis of %1 failed: %2").arg(csv, error));
        return kExitFailed;
    }
    // References into run, which must stay alive until the output is written.
    const WaterLevelSeries& series = run.series;
    const TideAnalysis& analysis = run.analysis;
    const QString& seriesPath = run.seriesPath;
    const QString& constituentsPath = run.constituentsPath;
    const QByteArray table = tide_files::constituentsCsv(analysis);
    note(QStringLiteral("%1 levels of %2 min from %3 samples, %4 constituents")
             .arg(series.times.size())
             .arg(intervalSeconds / 60)
             .arg(series.samplesUsed)
             .arg(analysis.constituents.size()));
    note(QStringLiteral("constituents: %1").arg(constituentsPath));
    note(QStringLiteral("series: %1").arg(seriesPath));
    writeOut(
        options.json()
            ? QJsonDocument(tide_files::analysisJson(analysis, seriesPath)).toJson(QJsonDocument::Indented)
            : table);
    return kExitOk;
}

int predictTide(const CliOptions& options) {
    int status = kExitOk;
    // All in seconds; from and to count on the file's clock from 2000-01-01, and step starts at 10
    // minutes.
    qint64 offset = 0, from = 0, to = 0, step = 600;
    if (!readUtcOffset(options, &offset, &status)) return status;
    if (!options.isSet(kFrom) || !tide_options::parseClockTime(options.value(kFrom), &from))
        return usageError(options, QStringLiteral("--from needs a time: yyyy-MM-dd HH:mm[:ss]"));
    if (!options.isSet(kTo) || !tide_options::parseClockTime(options.value(kTo), &to) || to < from)
        return usageError(options,
                          QStringLiteral("--to needs a time not before --from: yyyy-MM-dd HH:mm[:ss]"));
    if (options.isSet(kStep) && !tide_options::parseStep(options.value(kStep), &step))
        return usageError(
            options, QStringLiteral("bad value for --step: %1 (10m, 1h, 30s…)").arg(options.value(kStep)));
    // Both ends are counted, so there are (to - from) / step + 1 times: one hour at 600 s gives 6
    // + 1 = 7. With >=, exactly kMaxPredictedTimes times still pass.
    if ((to - from) / step >= kMaxPredictedTimes)
        return usageError(options, QStringLiteral("more than %1 times asked for").arg(kMaxPredictedTimes));

    double mean = 0;
    QList<ConstituentFit> constituents;
    QString error;
    TidePrediction prediction;
    // setConstituents runs only after a successful read; either one leaves its reason in error.
    if (!tide_files::readConstituentsCsv(options.arguments().constFirst(), &mean, &constituents, &error) ||
        !prediction.setConstituents(mean, constituents, &error)) {
        note(error);
        return kExitFailed;
    }
    std::vector<double> utc;
    // The step stays an integer, so no rounding builds up. The last time is at or before to: one
    // hour in 25 min steps ends at minute 50. With an offset of +02:00, clock 12:00 is computed as
    // 10:00 UTC.
    for (qint64 t = from; t <= to; t += step)
        utc.push_back(double(t - offset));
    const std::vector<double> levels = prediction.levelsAt(utc);
    QByteArray text;
    QJsonArray rows;
    if (!options.json()) text = "time,level\r\n";
    for (size_t i = 0; i < levels.size(); ++i) {
        // Rebuilds the clock time from the index, without the offset, so it needs one level per
        // entry of utc in the same order.
        const QString time = timeText(from + qint64(i) * step);
        // JSON gets the level unrounded, CSV with four decimals and CRLF line ends.
        if (options.json())
            rows.append(QJsonObject{{QStringLiteral("time"), time}, {QStringLiteral("level"), levels[i]}});
        else
            text += time.toLatin1() + ',' + QByteArray::number(levels[i], 'f', 4) + "\r\n";
    }
    writeOut(options.json() ? QJsonDocument(rows).toJson(QJsonDocument::Compact) + '\n' : text);
    return kExitOk;
}

// Both commands list this one option, which keeps its name and help the same in the two.
const QCommandLineOption kUtcOffsetOption{
    {kUtcOffset},
    QStringLiteral("How far the logger clock (the times of the file) is ahead of UTC (default +00:00)."),
    QStringLiteral("±HH:MM")};

const CliCommand kTides{
    QStringLiteral("tides"),
    QStringLiteral(
        "DATAFILE [--constituents auto|M2,S2,…] [--latitude DEG] [--utc-offset ±HH:MM] [--interval MIN]"),
    QStringLiteral("Harmonic analysis of the water level, print the constituent table."),
    QStringLiteral(
        "DATAFILE is a data CSV, or a raw file (.hyr) exported first. The depth is averaged over intervals "
        "(default 10 minutes, which takes out the waves), then mean level and constituents are fitted by "
        "least squares with node corrections; phases are Greenwich phase lags (UTC). Writes "
        "<base>_constituents.csv (name,frequency,amplitude,phase,amplitudeCi,phaseCi,snr; cycles per hour, "
        "m, "
        "°, 95 % intervals) and <base>_tide.csv (time,observed,predicted,residual) beside it.\n"
        "auto chooses the constituents the record's length resolves (Rayleigh criterion)."),
    {{{kConstituents},
      QStringLiteral("auto (default), or the constituents to fit, separated by commas."),
      QStringLiteral("LIST")},
     {{kLatitude},
      QStringLiteral(
          "Latitude of the station, degrees north (checked; the node corrections used do not depend "
          "on it)."),
      QStringLiteral("DEG")},
     kUtcOffsetOption,
     {{kInterval}, QStringLiteral("Averaging interval, minutes (default 10)."), QStringLiteral("MIN")}},
    1,
    1,
    analyseTides};

const CliCommand kTidePredict{
    QStringLiteral("tide-predict"),
    QStringLiteral("CONSTITUENTS.csv --from T --to T [--step 10m] [--utc-offset ±HH:MM]"),
    QStringLiteral("Predict the tide from a constituent table."),
    QStringLiteral("CONSTITUENTS.csv is a table written by tides (its Z0 row is the mean level). Times are "
                   "\"yyyy-MM-dd HH:mm[:ss]\" in the clock --utc-offset names, from and to included; prints "
                   "time,level lines (JSON: [{\"time\", \"level\"}])."),
    {{{kFrom}, QStringLiteral("First time."), QStringLiteral("T")},
     {{kTo}, QStringLiteral("Last time."), QStringLiteral("T")},
     {{kStep}, QStringLiteral("Step: 10m (default), 1h, 30s, 1d."), QStringLiteral("STEP")},
     kUtcOffsetOption},
    1,
    1,
    predictTide};

} // namespace

// Refers to a static of this file, so the reference holds until the program ends.
const CliCommand& tidesCommand() {
    return kTides;
}

const CliCommand& tidePredictCommand() {
    return kTidePredict;
}

} // namespace pelago
