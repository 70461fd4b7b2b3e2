#pragma once

#include "common/utc_offset.h"
#include "view/export_outcome.h"

#include <QString>

#include <optional>

namespace pelago {

// What a wave results file says about where it came from.
struct WaveNetcdfOptions {
    std::optional<UtcOffset> utcOffset; // none: the data CSV's stored one (ClockOffsetFile::forCsvFile)
    QString dataCsvPath;                // the data CSV the results were computed from
    QString program;
    QString programVersion;
    QString commandLine; // for the history attribute; empty: the program's name
    // The constants of the calculation, when known.
    std::optional<double> densityGPerCm3, gravityMPerS2, pressureOffsetKPa, sensorHeightM;
};

// Writes the wave results of one data file as a CF-NetCDF time series (NetCDF-4, CF-1.8,
// featureType timeSeries): one record per analysis window at the window's end time (UTC), the
// zero-crossing statistics of "<base>_wave.csv" and, where "<base>_spectral.csv" exists, the
// spectral ones of the same windows, each with its units and CF standard name; a window missing
// from one file has fill values there. Written under a temporary name and renamed when complete.
class WaveNetcdfExport {
  public:
    // "<base>_wave.nc".
    static QString pathFor(const QString& basePath);
    static QString spectralFilePath(const QString& basePath) {
        return basePath + QStringLiteral("_spectral.csv");
    }

    // Exports the results at `basePath` to `outPath` (empty: pathFor; "-" and devices as
    // ReplacingFile writes them). outcome.csvPath is the file written, recordCount the windows.
    static ExportOutcome exportFile(const QString& basePath, const QString& outPath,
                                    const WaveNetcdfOptions& options);
};

} // namespace pelago
