#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace pelago {

// The water level of a recording averaged over regular intervals: the mean of the depth column of
// the data CSV over each interval, which also takes out the wave motion. Intervals that hold fewer
// than half the usual number of samples (the edges of the recording, the gaps between bursts
// or where the logger was out of the water) are left out.
struct WaterLevelSeries {
    static constexpr qint64 kDefaultIntervalSeconds = 600;

    qint64 intervalSeconds = kDefaultIntervalSeconds;
    // The middle of each interval, in the logger clock's seconds since 2000-01-01; interval k runs
    // from k·Δ − Δ/2 to k·Δ + Δ/2, so the times fall on round clock marks.
    std::vector<qint64> times;
    std::vector<double> levelsM;
    qint64 samplesUsed = 0;

    bool isEmpty() const { return times.empty(); }

    // Reads the data CSV at `csvPath` (a header line, then lines "number,time,…" with the depth in
    // metres as the seventh field; lines without a depth are skipped). False with the reason in
    // `error` when the file cannot be read or holds no depth.
    static bool readDataCsv(const QString& csvPath, qint64 intervalSeconds, WaterLevelSeries* series,
                            QString* error);
};

} // namespace pelago
