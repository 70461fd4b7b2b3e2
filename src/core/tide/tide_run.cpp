/*
 * Runs a tide analysis in a fixed order, since the fit needs the series and both files need the
 * fit. The first step that fails ends the run.
 */
#include "tide_run.h"

#include "common/atomic_file.h"
#include "tide_files.h"

namespace pelago {

bool TideRun::run(const QString& csvPath, const QString& basePath, const HarmonicAnalysis::Options& options,
                  qint64 intervalSeconds, QString* error, const std::function<void(Step)>& step) {
    const auto report = [&](Step s) {
        if (step) step(s);
    };
    report(Reading);
    if (!WaterLevelSeries::readDataCsv(csvPath, intervalSeconds, &series, error)) return false;
    report(Fitting);
    if (!HarmonicAnalysis::analyse(series, options, &analysis, error)) return false;
    report(Writing);
    seriesPath = tide_files::seriesPathFor(basePath);
    constituentsPath = tide_files::constituentsPathFor(basePath);
    // The series goes first: when it fails, no constituents file is written, and when the second
    // write fails, the series file stays.
    if (!tide_files::writeSeriesCsv(seriesPath, series, analysis, error) ||
        !writeFileAtomically(constituentsPath, tide_files::constituentsCsv(analysis), error))
        return false;
    report(Done);
    return true;
}

} // namespace pelago
