/*
 * Turns one raw file into a data CSV or a NetCDF file and prints the path of what it made.
 * exportRawFile settles paths and options first, so that a bad combination ends before an export
 * starts. It then takes one of three ways: the cached CSV rewritten with UTC offsets, a NetCDF
 * export, or the plain CSV export. Each way answers with an ExportOutcome, so errors, printing and
 * the exit status are handled once at the end. The table kExport joins that function to its name,
 * help and options.
 */
#include "export_command.h"

#include "cli_context.h"
#include "cli_format_options.h"

#include "common/replacing_file.h"
#include "common/utc_offset.h"
#include "netcdf/record_netcdf_export.h"
#include "shell/build_profile.h"
#include "view/clock_offset_file.h"
#include "view/export_job.h"
#include "view/utc_time_csv.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "cli_output.h"

namespace pelago {

namespace {

using namespace cli;

// These names serve both the lookups in exportRawFile and the option table kExport. The table is
// built from them while statics are initialised, which goes from top to bottom within a file, so
// they must stay above it.
const QString kOut = QStringLiteral("out");
const QString kUtc = QStringLiteral("utc");
const QString kBaro = QStringLiteral("baro");

// The data CSV made (or reused) in H_recoder, copied to `outPath` with ISO 8601 times that carry
// the clock's offset; the cache keeps its own format.
ExportOutcome exportWithUtcTimes(const CliContext& context, const AppSettings& settings, const QString& raw,
                                 const QString& outPath, std::optional<UtcOffset> offset) {
    ExportOutcome outcome = ExportJob::exportFile(context.folder(), settings, context.texts(), raw);
    if (!outcome.ok) return outcome;
    // canonicalFilePath() is empty for a path that does not exist, so a new output file skips the
    // comparison. For an existing one it resolves links, so a link that leads to the raw file is
    // caught like the file's own name. Without this the write below could overwrite its own source
    // or the logger's record.
    const QString resolved = QFileInfo(outPath).canonicalFilePath();
    if (!resolved.isEmpty() && (resolved == QFileInfo(raw).canonicalFilePath() ||
                                resolved == QFileInfo(outcome.csvPath).canonicalFilePath())) {
        outcome.ok = false;
        outcome.errorText =
            QStringLiteral("the output file is the raw file or its data CSV: %1").arg(outPath);
        return outcome;
    }
    const UtcOffset used = offset ? *offset : ClockOffsetFile::forRawFile(context.folder(), raw);
    QString error;
    if (!UtcTimeCsv::write(outcome.csvPath, outPath, used, &error)) {
        outcome.ok = false;
        outcome.errorText =
            QStringLiteral("cannot write %1: %2").arg(ReplacingFile::shownName(outPath), error);
        return outcome;
    }
    // Until here csvPath named the cached CSV. The new path is resolved only after the write,
    // since a file not yet created would give an empty text; for a link the result names the file
    // that got the data.
    outcome.csvPath = outPath == QLatin1String(ReplacingFile::kStandardOutput)
                          ? outPath
                          : QFileInfo(outPath).canonicalFilePath();
    return outcome;
}

int exportRawFile(const CliOptions& options) {
    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);

    // A path that exists from here is taken as given; otherwise it names a file under bakhyr.
    QString raw = options.arguments().constFirst();
    if (QFileInfo::exists(raw)) raw = QFileInfo(raw).absoluteFilePath();
    const QString out = options.value(kOut);
    const bool toStandardOutput = out == QLatin1String(ReplacingFile::kStandardOutput);
    // "-" must stay as it is: made absolute in /data it would become /data/- and no longer be
    // recognised as standard output.
    const QString outPath =
        !options.isSet(kOut) || toStandardOutput ? out : QFileInfo(out).absoluteFilePath();
    QString format;
    std::optional<UtcOffset> offset;
    int usage = kExitUsage;
    if (!readFormat(options, &format, &usage) || !readUtcOffset(options, &offset, &usage)) return usage;
    const bool utcTimes = options.isSet(kUtc);
    // Both --utc checks stand before the export, so a refused combination makes no file. They also
    // let exportWithUtcTimes count on the CSV format and on --out being given.
    if (utcTimes && format != QLatin1String("csv"))
        return usageError(options, QStringLiteral("--utc is for the CSV: NetCDF times are UTC already"));
    if (utcTimes && !options.isSet(kOut))
        return usageError(
            options, QStringLiteral("--utc needs --out FILE: the data CSV in H_recoder keeps its times"));
    // A copy, so that --baro counts for this export alone and leaves the context's settings as
    // loaded.
    AppSettings settings = context.settings();
    if (options.isSet(kBaro))
        settings.barometricSeriesPath = QFileInfo(options.value(kBaro)).absoluteFilePath();
    ExportOutcome outcome;
    if (utcTimes) {
        outcome = exportWithUtcTimes(context, settings, raw, outPath, offset);
    } else if (format == QLatin1String("netcdf")) {
        NetcdfExportOptions netcdf;
        // An unset offset is passed on as unset, which the exporter can tell apart from an offset
        // of zero.
        netcdf.utcOffset = offset;
        netcdf.program = QCoreApplication::applicationName();
        netcdf.programVersion = context.profile().versionText;
        netcdf.commandLine = QCoreApplication::arguments().join(QLatin1Char(' '));
        outcome = RecordNetcdfExport::exportFile(context.folder(), settings, raw, outPath, netcdf);
    } else {
        outcome = ExportJob::exportFile(context.folder(), settings, context.texts(), raw, outPath);
    }
    if (!outcome.ok) {
        note(QStringLiteral("export of %1 failed: %2")
                 .arg(options.arguments().constFirst(), outcome.errorText));
        return kExitFailed;
    }
    // With "-" standard output already carries the data, and a path line would end up inside it.
    if (!toStandardOutput) writeOut(outcome.csvPath.toUtf8() + '\n');
    return kExitOk;
}

const CliCommand kExport{
    QStringLiteral("export"),
    QStringLiteral(
        "RAWFILE [--out FILE] [--format csv|netcdf] [--utc-offset OFFSET] [--utc] [--baro SERIES]"),
    QStringLiteral("Make the data CSV (or a CF-NetCDF file) of a raw file, print its path."),
    QStringLiteral(
        "RAWFILE is a path, or SN/name.hyr inside the folder bakhyr. The data CSV goes to H_recoder as the "
        "window makes it (an existing one is reused), or to FILE, which must not be RAWFILE itself. A FILE "
        "that is a symbolic link gets the CSV in the file it "
        "points to; a device or pipe is written in place; FILE \"-\" is standard output (no path printed). "
        "With --format netcdf the records go to a CF-1.8 NetCDF-4 time series (beside the data CSV, "
        "name.nc, unless FILE is given) whose times are UTC: the logger's clock is taken to run at the "
        "offset of --utc-offset, else at the offset kept for the file (name.utc beside the data CSV, as the "
        "data page shows it), else at this computer's zone at the file's start. With --utc the CSV "
        "written to FILE has ISO 8601 times with that offset, such as 2024-05-01T08:00:00+08:00.\n"
        "With --baro the depth subtracts the atmospheric pressure of SERIES at each record's time "
        "(linear between its readings) instead of the correction: a CSV of time and kPa on the logger's "
        "clock, or the raw file (.hyr) of a logger kept in air. SERIES must cover the records with "
        "readings at most 2 h apart; otherwise nothing is written and the gap is named."),
    {{{kOut},
      QStringLiteral("Write the CSV to FILE instead of the data CSV in H_recoder."),
      QStringLiteral("FILE")},
     formatOption(),
     utcOffsetOption(),
     {{kUtc}, QStringLiteral("Write the times of the CSV (to FILE) as ISO 8601 with the UTC offset.")},
     {{kBaro},
      QStringLiteral("Atmospheric pressure series (CSV of time,kPa or a raw file) for the depth."),
      QStringLiteral("SERIES")}},
    1,
    1,
    exportRawFile};

} // namespace

const CliCommand& exportCommand() {
    return kExport;
}

} // namespace pelago
