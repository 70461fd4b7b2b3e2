#pragma once

#include "common/utc_offset.h"

#include <QCommandLineOption>
#include <QString>

#include <optional>

namespace pelago {

class CliOptions;

namespace cli {

// --format and --utc-offset as the commands that write CSV or CF-NetCDF (export, waves) take them.
QCommandLineOption formatOption();
QCommandLineOption utcOffsetOption();

// The --format value lower-cased, "csv" when it is not given; false, with the usage error's exit
// status in *status, for anything but csv or netcdf.
bool readFormat(const CliOptions& options, QString* format, int* status);
// The --utc-offset value, none when it is not given; false, with the usage error's exit status in
// *status, when it is no ±HH:MM offset.
bool readUtcOffset(const CliOptions& options, std::optional<UtcOffset>* offset, int* status);

} // namespace cli

} // namespace pelago
