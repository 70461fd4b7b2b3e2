#pragma once

#include "view/envelope_query.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace pelago {

// One series of an overview chart.
struct PlotSeries {
    QString name;
    QString unit; // series of one unit share a vertical axis
    QColor colour;
    // Where series of one unit want axes of their own (a residual near zero beside levels near ten
    // metres): series with the same non-empty `axis` share one, labelled with their unit.
    QString axis = {};
};

// A vertical line across the plot area at horizontal position x (a cut-off frequency).
struct PlotMarker {
    double x = 0;
    QString label;
    QColor colour;
};

// What an overview chart shows: the envelopes of its series per pixel column of the plot area.
struct OverviewPicture {
    QString title;
    std::vector<PlotSeries> series; // in the order of envelopes.series
    ColumnEnvelopes envelopes;      // envelopes.width == the plot area's width
    // Columns without records between two with records are bridged by a line when the pause lasts at
    // most this long (the file's usual record interval, a little more); shorter gaps of a column or
    // two always are.
    double joinSeconds = 0;
    // The horizontal axis counts record-time seconds, labelled as times; otherwise plain numbers
    // in `xUnit` (a frequency axis).
    bool timeAxis = true;
    QString xUnit;
    std::vector<PlotMarker> markers;
};

// One vertical axis: the series of one unit and the values it spans.
struct ValueAxis {
    QString key;             // the series' axis, or their unit
    QString unit;            // the label
    std::vector<int> series; // indexes into OverviewPicture::series
    double low = 0, high = 1;
    bool right = false; // on the right of the plot area
    int edge = 0;       // the x of its line
};

// Draws an overview chart with QPainter, so a window, an image file and an SVG file get the same
// picture: the envelopes as one vertical stroke per pixel column and series, a time axis with marks
// that suit the span, one vertical axis per unit (left, right, then further out in turn), a legend.
class OverviewPainter {
  public:
    static constexpr int kAxisWidth = 70;
    static constexpr int kTopMargin = 34;
    static constexpr int kBottomMargin = 46;
    static constexpr int kSideMargin = 12;

    // The colour of the n-th series.
    static QColor colourFor(int n);
    // The axes' keys (a series' `axis`, else its unit) in the order they are placed.
    static QStringList unitsOf(const std::vector<PlotSeries>& series);
    static QString axisKeyOf(const PlotSeries& series) {
        return series.axis.isEmpty() ? series.unit : series.axis;
    }
    // The plot area of a chart of `size` with `axes` vertical axes.
    static QRect plotArea(QSize size, int axes);
    // The axes of `picture` in `plot`: their places and the ranges of their series' envelopes.
    static std::vector<ValueAxis> axesFor(const OverviewPicture& picture, const QRect& plot);
    // The row of `value` on `axis` in `plot`.
    static int rowOf(const ValueAxis& axis, const QRect& plot, double value);

    static void paint(QPainter& painter, QSize size, const OverviewPicture& picture);
};

} // namespace pelago
