#pragma once

#include "overview_painter.h"

#include "view/envelope_query.h"
#include "view/series_summary.h"

#include <QImage>
#include <QSize>
#include <QStringList>

namespace pelago {

// The overview of one data CSV: which of its series are shown over which span, and the picture of
// that at any size. Shared by the overview window and pelago-cli, so both draw the same chart.
class OverviewChart {
  public:
    // `columnTitles`: the titles of table columns 2..10 to use where the CSV header leaves one
    // empty (the table's own fallbacks); may be empty.
    OverviewChart(const SeriesSummary& summary, const QStringList& columnTitles = {});

    const SeriesSummary& summary() const { return summary_; }
    // Every series of the file, named and coloured (the colour stays with the series when some are hidden).
    const std::vector<PlotSeries>& allSeries() const { return all_; }
    // The summary's series whose name or unit matches one of `names` (case-insensitive, a prefix
    // is enough: "depth", "temp"); all of them for an empty list.
    std::vector<int> seriesNamed(const QStringList& names) const;

    void setShown(const std::vector<int>& series) { shown_ = series; }
    const std::vector<int>& shown() const { return shown_; }
    // The span shown, in record-time seconds; the whole record at first.
    void setSpan(double fromSeconds, double toSeconds);
    void showWhole();
    double fromSeconds() const { return from_; }
    double toSeconds() const { return to_; }
    double wholeFrom() const;
    double wholeTo() const;

    // The picture of the span at `size`: envelopes read for the plot area's width.
    OverviewPicture picture(QSize size, const QString& title = {});
    EnvelopeQuery& query() { return query_; }

    // The unit of a column title: the text in its last parentheses ("深度(m)" -> "m").
    static QString unitOf(const QString& title);
    static QImage render(QSize size, const OverviewPicture& picture);
    // Writes a picture to a PNG (or other image format Qt knows by the suffix) or SVG file.
    static bool save(const QString& path, QSize size, const OverviewPicture& picture,
                     QString* errorText = nullptr);

  private:
    const SeriesSummary& summary_;
    EnvelopeQuery query_;
    std::vector<PlotSeries> all_;
    std::vector<int> shown_;
    double from_ = 0, to_ = 1;
    double joinSeconds_ = 0;
};

} // namespace pelago
