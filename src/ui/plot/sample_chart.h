#pragma once

#include "overview_painter.h"

#include <QSize>

#include <vector>

namespace pelago {

// A chart of series held in memory as (x, y) samples (wave results per window, one window's surface,
// a spectrum): the same picture as the overview draws, its envelopes taken from the samples.
class SampleChart {
  public:
    struct Series {
        PlotSeries look;
        std::vector<double> x, y; // y NaN: no value at that x
    };

    void addSeries(const PlotSeries& look, std::vector<double> x, std::vector<double> y);
    const std::vector<Series>& series() const { return series_; }
    bool isEmpty() const;

    // Times in record-time seconds (the default), or plain numbers in `unit`.
    void setPlainAxis(const QString& unit);
    void addMarker(const PlotMarker& marker) { markers_.push_back(marker); }
    // Columns without samples are bridged where the gap lasts at most this long.
    void setJoin(double xSpan) { join_ = xSpan; }

    // The span of x of all samples (from < to, at least `minimumSpan` wide).
    void showWhole(double minimumSpan = 1);
    void setSpan(double from, double to);
    double from() const { return from_; }
    double to() const { return to_; }

    // The picture at `size`; firstRecords holds, per column, the first sample of the first series
    // that falls in it.
    OverviewPicture picture(QSize size, const QString& title = {}) const;

  private:
    std::vector<Series> series_;
    std::vector<PlotMarker> markers_;
    bool timeAxis_ = true;
    QString xUnit_;
    double join_ = 0;
    double from_ = 0, to_ = 1;
};

} // namespace pelago
