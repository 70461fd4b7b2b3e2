#pragma once

#include "harmonic_analysis.h"
#include "water_level_series.h"

#include <QString>

#include <functional>

namespace pelago {

// One tide analysis of a data CSV from start to files: the averaged level read, the fit, and the
// constituent table and the series written beside the CSV. Shared by pelago-cli and the data page,
// so both write the same files.
struct TideRun {
    enum Step { Reading, Fitting, Writing, Done };
    static constexpr int kSteps = Done;

    WaterLevelSeries series;
    TideAnalysis analysis;
    QString constituentsPath;
    QString seriesPath;

    // `basePath`: the CSV's path without its extension. `step` hears each step as it starts (and Done);
    // it may be called on the thread that runs this. False with the reason in `error`.
    bool run(const QString& csvPath, const QString& basePath, const HarmonicAnalysis::Options& options,
             qint64 intervalSeconds, QString* error, const std::function<void(Step)>& step = {});
};

} // namespace pelago
