#pragma once

#include "common/utc_offset.h"
#include "view/export_outcome.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace pelago {

class AppFolder;
struct AppSettings;

// What a NetCDF file says about where it came from.
struct NetcdfExportOptions {
    std::optional<UtcOffset> utcOffset; // none: the file's stored one (ClockOffsetFile::forRawFile)
    QString program;                    // "pelago-cli", "Pelago"
    QString programVersion;
    QString commandLine; // how it was made, for the history attribute; empty: the program's name
};

// Writes the records of a raw file as a CF-NetCDF time series (NetCDF-4, CF-1.8, featureType
// timeSeries): `time` in UTC seconds since 1970, one variable per recorded channel (pressure,
// temperature, conductivity, turbidity) and per derived quantity the data CSV shows (depth, and
// with conductivity salinity, sound speed and conductivity at 25 °C), with their units, standard
// names and a fill value where a record has none; global attributes for the logger, the task,
// the water constants and the barometric source, the clock's UTC offset, the source file and this
// program. Values are those the data CSV prints, before its rounding: with a barometric series
// (AppSettings::barometricSeriesPath) its pressure at each record's time replaces the constant
// offset, and a series that cannot be read or does not cover the records is refused as the data
// CSV's export refuses it, with nothing written. The file is written under a temporary name, deflated
// in chunks along time (on all cores), and renamed when complete.
class RecordNetcdfExport {
  public:
    static constexpr size_t kChunkRecords = 1 << 16;
    static constexpr int kDeflateLevel = 1; // with byte shuffling

    // H_recoder/<SN folder>/<name>.nc beside the data CSV; empty when the path is not a ".hyr".
    static QString pathFor(const AppFolder& folder, const QString& rawFilePath);

    // Exports `rawFilePath` (absolute, or "SN/name.hyr" under bakhyr) to `outPath` (empty: pathFor;
    // a link, device, pipe or "-" as ReplacingFile writes them). outcome.csvPath is the file written.
    static ExportOutcome exportFile(const AppFolder& folder, const AppSettings& settings,
                                    const QString& rawFilePath, const QString& outPath,
                                    const NetcdfExportOptions& options,
                                    std::function<void(qint64, qint64)> progress = {},
                                    const std::atomic_bool* cancelRequested = nullptr);
};

} // namespace pelago
