/*
 * Defines --format and --utc-offset once, together with the checks on their values, for the
 * commands that share them. The readers use the same name functions as the option definitions, so
 * the two cannot differ in spelling. A reader that returns false has already reported the error,
 * and the caller only has to pass the status on.
 */
#include "cli_format_options.h"

#include "cli_options.h"

namespace pelago::cli {

namespace {

// Functions, not constants: the command tables that hold the options are built during static
// initialisation, in an order between files that nothing fixes.
QString formatName() {
    return QStringLiteral("format");
}

QString utcOffsetName() {
    return QStringLiteral("utc-offset");
}

} // namespace

QCommandLineOption formatOption() {
    return {{formatName()}, QStringLiteral("csv (the default) or netcdf."), QStringLiteral("FORMAT")};
}

QCommandLineOption utcOffsetOption() {
    return {{utcOffsetName()},
            QStringLiteral("The offset of the logger's clock from UTC, such as +08:00."),
            QStringLiteral("OFFSET")};
}

// Lower-casing comes before the check, so NetCDF is accepted and callers can compare with
// lower-case names. *status is left alone on success.
bool readFormat(const CliOptions& options, QString* format, int* status) {
    const QString name = formatName();
    *format = options.isSet(name) ? options.value(name).toLower() : QStringLiteral("csv");
    if (*format == QLatin1String("csv") || *format == QLatin1String("netcdf")) return true;
    *status = usageError(options, QStringLiteral("--format takes csv or netcdf, not \"%1\"").arg(*format));
    return false;
}

bool readUtcOffset(const CliOptions& options, std::optional<UtcOffset>* offset, int* status) {
    const QString name = utcOffsetName();
    // Cleared first, so that a caller's earlier value does not survive when the option is absent.
    offset->reset();
    if (!options.isSet(name)) return true;
    *offset = UtcOffset::parse(options.value(name));
    if (*offset) return true;
    *status =
        usageError(options, QStringLiteral("--utc-offset takes ±HH:MM, not \"%1\"").arg(options.value(name)));
    return false;
}

} // namespace pelago::cli
