#include "export_command.h"

#include "cli_context.h"

#include "common/replacing_file.h"
#include "view/export_job.h"

#include <QFileInfo>

#include "cli_output.h"

namespace pelago {

namespace {

using namespace cli;

const QString kOut = QStringLiteral("out");
const QString kBaro = QStringLiteral("baro");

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
    AppSettings settings = context.settings();
    if (options.isSet(kBaro))
        settings.barometricSeriesPath = QFileInfo(options.value(kBaro)).absoluteFilePath();
    const ExportOutcome outcome =
        ExportJob::exportFile(context.folder(), settings, context.texts(), raw, outPath);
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
    QStringLiteral("RAWFILE [--out FILE] [--baro SERIES]"),
    QStringLiteral("Make the data CSV of a raw file, print its path."),
    QStringLiteral(
        "RAWFILE is a path, or SN/name.hyr inside the folder bakhyr. The data CSV goes to H_recoder as the "
        "window makes it (an existing one is reused), or to FILE, which must not be RAWFILE itself. A FILE "
        "that is a symbolic link gets the CSV in the file it "
        "points to; a device or pipe is written in place; FILE \"-\" is standard output (no path printed).\n"
        "With --baro the depth subtracts the atmospheric pressure of SERIES at each record's time "
        "(linear between its readings) instead of the correction: a CSV of time and kPa on the logger's "
        "clock, or the raw file (.hyr) of a logger kept in air. SERIES must cover the records with "
        "readings at most 2 h apart; otherwise nothing is written and the gap is named."),
    {{{kOut},
      QStringLiteral("Write the CSV to FILE instead of the data CSV in H_recoder."),
      QStringLiteral("FILE")},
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
