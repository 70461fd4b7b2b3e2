/*
 * Reduces in-memory samples to the per-column envelopes that OverviewPainter draws. Series, axis
 * and span are set first; picture() changes none of them, so one chart can be rendered at several
 * sizes. showWhole() measures the samples present when it is called, so it belongs after
 * addSeries().
 */
#include "sample_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelago {

void SampleChart::addSeries(const PlotSeries& look, std::vector<double> x, std::vector<double> y) {
    series_.push_back({look, std::move(x), std::move(y)});
}

bool SampleChart::isEmpty() const {
    return std::all_of(series_.begin(), series_.end(), [](const Series& s) { return s.x.empty(); });
}

void SampleChart::setPlainAxis(const QString& unit) {
    timeAxis_ = false;
    xUnit_ = unit;
}

void SampleChart::showWhole(double minimumSpan) {
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const Series& s : series_)
        for (double x : s.x) {
            low = std::min(low, x);
            high = std::max(high, x);
        }
    // Without samples low stays at plus infinity and high at minus infinity, so the span falls
    // back to start at 0.
    if (!(low <= high)) low = high = 0;
    if (high - low < minimumSpan) high = low + minimumSpan;
    setSpan(low, high);
}

void SampleChart::setSpan(double from, double to) {
    from_ = from;
    // Keeps from below to: setSpan(5, 5) gives 5 to 6.
    to_ = to > from ? to : from + 1;
}

OverviewPicture SampleChart::picture(QSize size, const QString& title) const {
    OverviewPicture picture;
    picture.title = title;
    picture.timeAxis = timeAxis_;
    picture.xUnit = xUnit_;
    picture.markers = markers_;
    picture.joinSeconds = join_;
    for (const Series& s : series_)
        picture.series.push_back(s.look);
    const QRect plot = OverviewPainter::plotArea(size, int(OverviewPainter::unitsOf(picture.series).size()));
    ColumnEnvelopes& e = picture.envelopes;
    e.fromSeconds = from_;
    e.toSeconds = to_;
    e.width = plot.width();
    // One flat array, series after series: at width 800, column 10 of the second series is element
    // 810.
    e.envelopes.assign(size_t(e.width) * series_.size(), Envelope{});
    e.firstRecords.assign(size_t(e.width), -1);
    for (size_t i = 0; i < series_.size(); ++i) {
        e.series.push_back(int(i));
        const Series& s = series_[i];
        for (size_t k = 0; k < s.x.size() && k < s.y.size(); ++k) {
            if (std::isnan(s.y[k])) continue;
            const int x = EnvelopeQuery::columnOf(s.x[k], from_, to_, e.width);
            if (x < 0) continue;
            e.envelopes[i * size_t(e.width) + size_t(x)].add(float(s.y[k]));
            // Samples are visited in index order and a filled column is not overwritten, so its
            // first usable sample stays.
            if (i == 0 && e.firstRecords[size_t(x)] < 0) e.firstRecords[size_t(x)] = qint64(k);
        }
    }
    return picture;
}

} // namespace pelago
