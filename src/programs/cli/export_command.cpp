#include "export_command.h"

#include "cli_context.h"

#include "common/replacing_file.h"
#include "common/utc_offset.h"
#include "netcdf/record_netcdf_export.h"
#include "shell/build_profile.h"
#include "view/export_job.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "cli_output.h"

namespace pelago {

namespace {

using namespace cli;

const QString kOut = QStringLiteral("out");
const QString kFormat = QStringLiteral("format");
const QString kUtcOffset = QStringLiteral("utc-offset");

int exportRawFile(const CliOptions& options) {
    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);

    // A path that exists from here is taken as given; otherwise it names a file under bakhyr.
    QString raw = options.arguments().constFirst();
    if (QFileInfo::exists(raw)) raw = QFileInfo(raw).absoluteFilePath();
    const QString out = options.value(kOut);
    const bool toStandardOutput = out == QLatin1String(ReplacingFile::kStandardOutput);
    const QString outPath =
        !options.isSet(kOut) || toStandardOutput ? out : QFileInfo(out).absoluteFilePath();
    const QString format = options.isSet(kFormat) ? options.value(kFormat).toLower() : QStringLiteral("csv");
    if (format != QLatin1String("csv") && format != QLatin1String("netcdf"))
        return usageError(options, QStringLiteral("--format takes csv or netcdf, not \"%1\"").arg(format));
    std::optional<UtcOffset> offset;
    if (options.isSet(kUtcOffset)) {
        offset = UtcOffset::parse(options.value(kUtcOffset));
        if (!offset)
            return usageError(
                options,
                QStringLiteral("--utc-offset takes ±HH:MM, not \"%1\"").arg(options.value(kUtcOffset)));
    }
    ExportOutcome outcome;
    if (format == QLatin1String("netcdf")) {
        NetcdfExportOptions netcdf;
        netcdf.utcOffset = offset;
        netcdf.program = QCoreApplication::applicationName();
        netcdf.programVersion = context.profile().versionText;
        netcdf.commandLine = QCoreApplication::arguments().join(QLatin1Char(' '));
        outcome = RecordNetcdfExport::exportFile(context.folder(), context.settings(), raw, outPath, netcdf);
    } else {
        outcome = ExportJob::exportFile(context.folder(), context.settings(), context.texts(), raw, outPath);
    }
    if (!outcome.ok) {
        note(QStringLiteral("export of %1 failed: %2")
                 .arg(options.arguments().constFirst(), outcome.errorText));
        return kExitFailed;
    }
    if (!toStandardOutput) writeOut(outcome.csvPath.toUtf8() + '\n');
    return kExitOk;
}

const CliCommand kExport{
    QStringLiteral("export"),
    QStringLiteral("RAWFILE [--out FILE] [--format csv|netcdf] [--utc-offset OFFSET]"),
    QStringLiteral("Make the data CSV (or a CF-NetCDF file) of a raw file, print its path."),
    QStringLiteral(
        "RAWFILE is a path, or SN/name.hyr inside the folder bakhyr. The data CSV goes to H_recoder as the "
        "window makes it (an existing one is reused), or to FILE, which must not be RAWFILE itself. A FILE "
        "that is a symbolic link gets the CSV in the file it "
        "points to; a device or pipe is written in place; FILE \"-\" is standard output (no path printed). "
        "With --format netcdf the records go to a CF-1.8 NetCDF-4 time series (beside the data CSV, "
        "name.nc, unless FILE is given) whose times are UTC: the logger's clock is taken to run at the "
        "offset of --utc-offset, else at this computer's zone at the file's start."),
    {{{kOut},
      QStringLiteral("Write the CSV to FILE instead of the data CSV in H_recoder."),
      QStringLiteral("FILE")},
     {{kFormat}, QStringLiteral("csv (the default) or netcdf."), QStringLiteral("FORMAT")},
     {{kUtcOffset},
      QStringLiteral("The offset of the logger's clock from UTC, such as +08:00."),
      QStringLiteral("OFFSET")}},
    1,
    1,
    exportRawFile};

} // namespace

const CliCommand& exportCommand() {
    return kExport;
}

} // namespace pelago
