/*
 * Lays out and draws a chart from a finished OverviewPicture, keeping no state between calls. The
 * distinct axis keys give the number of axes, that number fixes the plot area, and axesFor() gives
 * each axis its place and value range. paint() then draws the background, grid and labels, the
 * frame, markers, title and legend, and the envelopes last. It works out the plot area again from
 * the size, so it needs the size the picture was made for; otherwise envelope columns and pixels
 * no longer match.
 */
#include "overview_painter.h"

#include "time_ticks.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace pelago {

namespace {

const QColor kGrid(0xE3, 0xE3, 0xE3);
const QColor kFrame(0x70, 0x70, 0x70);
const QColor kText(0x20, 0x20, 0x20);

// About `count` round values between low and high.
std::vector<double> valueTicks(double low, double high, int count) {
    std::vector<double> out;
    const double span = high - low;
    // Written as a negation so that NaN is turned away along with an empty or reversed range,
    // before the logarithm.
    if (!(span > 0)) return out;
    const double rough = span / std::max(count, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    // Takes the first round step not below the rough one. For 0.3 to 9.7 and a count of 4, the
    // rough step is 2.35 and the magnitude 1, so the step is 2.5 and the ticks are 2.5, 5 and 7.5.
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * magnitude >= rough) {
            step = m * magnitude;
            break;
        }
    // Repeated adding gathers rounding errors: the small margin keeps a last tick that lands just
    // above `high`, and a value within the same margin of zero becomes exactly 0.
    for (double v = std::ceil(low / step) * step; v <= high + step * 1e-9; v += step)
        out.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    return out;
}

int decimalsFor(const std::vector<double>& ticks) {
    // A single tick has no step to measure, so two decimals are used.
    if (ticks.size() < 2) return 2;
    const double step = ticks[1] - ticks[0];
    // The fewest decimals that show the step exactly (0.25 needs two).
    for (int d = 0; d < 6; ++d) {
        // A step of 2.5 fails at d = 0 and gives 25 at d = 1, so one decimal is enough. The
        // tolerance grows with the scaled step because floating-point error does too.
        const double scaled = step * std::pow(10.0, d);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(scaled, 1.0)) return d;
    }
    return 6;
}

} // namespace

QColor OverviewPainter::colourFor(int n) {
    static const QColor kColours[] = {
        QColor(0x1F, 0x4E, 0xC8), QColor(0xD0, 0x20, 0x20), QColor(0x00, 0x80, 0x00),
        QColor(0x90, 0x30, 0xB0), QColor(0xE0, 0x80, 0x00), QColor(0x00, 0x90, 0xA0),
        QColor(0x80, 0x50, 0x20), QColor(0xC0, 0x30, 0x90), QColor(0x60, 0x70, 0x00)};
    // The nine colours repeat: index 9 gets the first again. `n` must not be negative.
    return kColours[n % int(std::size(kColours))];
}

QStringList OverviewPainter::unitsOf(const std::vector<PlotSeries>& series) {
    QStringList units;
    // Keys keep the order in which they first appear, and axesFor() places the axes in that order.
    for (const PlotSeries& s : series)
        if (!units.contains(axisKeyOf(s))) units << axisKeyOf(s);
    return units;
}

QRect OverviewPainter::plotArea(QSize size, int axes) {
    // Axes alternate sides starting on the left, so three axes put two on the left and one on the
    // right. At a width of 1000 the plot then covers x 152 to 917.
    const int left = (axes + 1) / 2, right = axes / 2;
    const int x0 = kSideMargin + left * kAxisWidth,
              x1 = size.width() - kSideMargin - std::max(right, 0) * kAxisWidth;
    // QRect takes its corner points as inclusive, hence the -1. The max() calls keep at least one
    // pixel each way when the chart is smaller than its margins.
    return QRect(QPoint(x0, kTopMargin), QPoint(std::max(x1, x0 + 1) - 1,
                                                std::max(size.height() - kBottomMargin, kTopMargin + 1) - 1));
}

std::vector<ValueAxis> OverviewPainter::axesFor(const OverviewPicture& picture, const QRect& plot) {
    std::vector<ValueAxis> axes;
    const QStringList units = unitsOf(picture.series);
    for (int a = 0; a < units.size(); ++a) {
        ValueAxis axis;
        axis.key = units[a];
        axis.unit = units[a];
        axis.right = a % 2 == 1;
        const int out = a / 2; // how far out from the plot area
        // Every second axis on a side moves out by kAxisWidth. With plot.left() at 152, axis 0
        // stands at x 151 and axis 2 at 81.
        axis.edge = axis.right ? plot.right() + 1 + out * kAxisWidth : plot.left() - 1 - out * kAxisWidth;
        Envelope range;
        for (int s = 0; s < int(picture.series.size()); ++s) {
            if (axisKeyOf(picture.series[size_t(s)]) != axis.key) continue;
            // The key may be a series' own axis name, so the label is taken from the first series'
            // unit instead.
            if (axis.series.empty()) axis.unit = picture.series[size_t(s)].unit;
            axis.series.push_back(s);
            // A series without envelopes still belongs to its axis but adds nothing to the range.
            if (s >= int(picture.envelopes.series.size())) continue;
            for (int x = 0; x < picture.envelopes.width; ++x)
                range.add(picture.envelopes.at(s, x));
        }
        if (range.isEmpty()) {
            axis.low = 0;
            axis.high = 1;
        } else {
            // Pads by 4 percent at each end: 2 to 12 becomes 1.6 to 12.4. For a constant series
            // that share is zero, and the second term keeps `low` below `high`, which rowOf()
            // needs to divide.
            const double pad =
                std::max(double(range.max - range.min) * 0.04, std::abs(double(range.max)) * 1e-6 + 1e-9);
            axis.low = range.min - pad;
            axis.high = range.max + pad;
        }
        axes.push_back(axis);
    }
    return axes;
}

// Rows count downwards, so `high` maps to the top row and `low` to the bottom one. On 0 to 10 in a
// plot 101 rows high, 2.5 lands 75 rows below the top. Values outside the axis are not clamped.
int OverviewPainter::rowOf(const ValueAxis& axis, const QRect& plot, double value) {
    const double f = (axis.high - value) / (axis.high - axis.low);
    return plot.top() + int(std::lround(f * (plot.height() - 1)));
}

void OverviewPainter::paint(QPainter& painter, QSize size, const OverviewPicture& picture) {
    // Paired with restore() at the end, so the caller's pen, render hints and clip come back
    // unchanged.
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const QStringList units = unitsOf(picture.series);
    const QRect plot = plotArea(size, int(units.size()));
    const std::vector<ValueAxis> axes = axesFor(picture, plot);
    const ColumnEnvelopes& data = picture.envelopes;
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    // Time axis (or a plain one): grid lines and labels.
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("0000-00-00")) + 16;
    std::vector<TimeTick> ticks;
    if (picture.timeAxis) {
        // As many ticks as there are label widths in the plot, to keep neighbouring labels apart.
        ticks = TimeTicks::ticks(data.fromSeconds, data.toSeconds, std::max(plot.width() / labelWidth, 1));
    } else {
        const std::vector<double> values =
            valueTicks(data.fromSeconds, data.toSeconds, std::max(plot.width() / labelWidth, 2));
        const int decimals = decimalsFor(values);
        for (double v : values)
            ticks.push_back({v, QString::number(v, 'f', decimals), {}});
        if (!picture.xUnit.isEmpty()) {
            painter.setPen(kText);
            painter.drawText(QRect(plot.right() - labelWidth, plot.bottom() + 5 + metrics.height(),
                                   labelWidth, metrics.height()),
                             Qt::AlignRight | Qt::AlignTop, picture.xUnit);
        }
    }
    // On a plain axis this is xUnit per pixel; the arithmetic is the same. The 1e-12 floor where
    // it divides guards against an empty span.
    const double secondsPerPixel = (data.toSeconds - data.fromSeconds) / std::max(plot.width(), 1);
    for (const TimeTick& tick : ticks) {
        const int x = plot.left() + int((tick.seconds - data.fromSeconds) / std::max(secondsPerPixel, 1e-12));
        if (x < plot.left() || x > plot.right()) continue;
        painter.setPen(kGrid);
        painter.drawLine(x, plot.top(), x, plot.bottom());
        painter.setPen(kFrame);
        painter.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 4);
        painter.setPen(kText);
        const QRect first(x - labelWidth / 2, plot.bottom() + 5, labelWidth, metrics.height());
        painter.drawText(first, Qt::AlignHCenter | Qt::AlignTop, tick.label);
        if (!tick.dateLabel.isEmpty())
            painter.drawText(first.translated(0, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                             tick.dateLabel);
    }

    // Value axes: the first one's grid, each one's line, marks and unit.
    for (size_t a = 0; a < axes.size(); ++a) {
        const ValueAxis& axis = axes[a];
        const std::vector<double> values = valueTicks(axis.low, axis.high, std::max(plot.height() / 40, 2));
        const int decimals = decimalsFor(values);
        // An axis with one series takes its colour to show which line it measures; a shared axis
        // stays neutral.
        const QColor colour =
            axis.series.size() == 1 ? picture.series[size_t(axis.series.front())].colour : kText;
        painter.setPen(kFrame);
        painter.drawLine(axis.edge, plot.top(), axis.edge, plot.bottom());
        for (double v : values) {
            const int y = rowOf(axis, plot, v);
            // Other axes have their round values on different rows, so only one of them can own
            // the grid.
            if (a == 0) {
                painter.setPen(kGrid);
                painter.drawLine(plot.left(), y, plot.right(), y);
            }
            painter.setPen(kFrame);
            const int mark = axis.right ? 4 : -4;
            painter.drawLine(axis.edge, y, axis.edge + mark, y);
            painter.setPen(colour);
            const QString text = QString::number(v, 'f', decimals);
            // Both boxes stay 6 pixels away from the axis line, clear of the 4-pixel mark.
            const QRect box =
                axis.right ? QRect(axis.edge + 6, y - metrics.height() / 2, kAxisWidth - 8, metrics.height())
                           : QRect(axis.edge - kAxisWidth + 2, y - metrics.height() / 2, kAxisWidth - 8,
                                   metrics.height());
            painter.drawText(box, (axis.right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, text);
        }
        painter.setPen(colour);
        const QRect unitBox(axis.right ? axis.edge : axis.edge - kAxisWidth + 2,
                            plot.top() - metrics.height() - 2, kAxisWidth - 2, metrics.height());
        painter.drawText(unitBox, (axis.right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignBottom, axis.unit);
    }
    painter.setPen(kFrame);
    // drawRect() puts its far edges one pixel beyond the rectangle, so the frame runs just outside
    // the plot on all four sides and meets the innermost axis lines.
    painter.drawRect(plot.adjusted(-1, -1, 0, 0));

    // Markers: a dashed line and its label at the top of the plot area.
    for (const PlotMarker& marker : picture.markers) {
        // floor() rather than a plain cast: a marker 0.4 pixels before the span gives -1 and is
        // skipped, where truncation would pull it onto the first column.
        const int x =
            plot.left() + int(std::floor((marker.x - data.fromSeconds) / std::max(secondsPerPixel, 1e-12)));
        if (x < plot.left() || x > plot.right()) continue;
        painter.setPen(QPen(marker.colour, 1, Qt::DashLine));
        painter.drawLine(x, plot.top(), x, plot.bottom());
        painter.setPen(marker.colour);
        painter.drawText(QPoint(x + 4, plot.top() + metrics.ascent() + 2), marker.label);
    }

    // Title and legend above the plot area.
    int legendX = plot.left();
    painter.setPen(kText);
    if (!picture.title.isEmpty()) {
        painter.drawText(QRect(legendX, 4, plot.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                         picture.title);
        // The legend shares the title's line and starts 24 pixels after it.
        legendX += metrics.horizontalAdvance(picture.title) + 24;
    }
    for (const PlotSeries& s : picture.series) {
        painter.fillRect(QRect(legendX, 4 + metrics.height() / 2 - 2, 18, 4), s.colour);
        painter.setPen(kText);
        painter.drawText(QPoint(legendX + 22, 4 + metrics.ascent()), s.name);
        legendX += 22 + metrics.horizontalAdvance(s.name) + 18;
    }

    // The envelopes: one stroke per column from the minimum to the maximum; a line across columns
    // without records when the pause is short.
    painter.setClipRect(plot);
    // Going through the axes gives each series the scale of its own axis. A series has one key, so
    // it is drawn once.
    for (const ValueAxis& axis : axes) {
        for (int s : axis.series) {
            if (s >= int(data.series.size())) continue;
            const QColor colour = picture.series[size_t(s)].colour;
            // -1 means no column drawn yet, so no line leads in from the left edge.
            int lastX = -1, lastMid = 0;
            for (int x = 0; x < data.width; ++x) {
                const Envelope& e = data.at(s, x);
                if (e.isEmpty()) continue;
                // The maximum has the smaller row number. The +1 in the height leaves a one-pixel
                // stroke when both rows are equal.
                const int top = rowOf(axis, plot, e.max), bottom = rowOf(axis, plot, e.min);
                const int px = plot.left() + x;
                painter.fillRect(QRect(px, top, 1, bottom - top + 1), colour);
                const int mid = (top + bottom) / 2;
                const int gap = x - lastX - 1;
                // At 5 seconds per pixel and a joinSeconds of 30, up to 6 empty columns are
                // bridged and 7 stay open.
                if (lastX >= 0 && gap > 0 && (gap <= 2 || gap * secondsPerPixel <= picture.joinSeconds)) {
                    // Drawn in the empty columns only, so that each column keeps its own envelope.
                    painter.setPen(colour);
                    // From column 10 at row 50 to column 14 at row 58 the slope is 2, so the line
                    // runs from column 11, row 52 to column 13, row 56. With one empty column both
                    // ends fall on the same pixel.
                    const double slope = double(mid - lastMid) / (x - lastX);
                    const QPoint from(plot.left() + lastX + 1, int(std::lround(lastMid + slope)));
                    const QPoint to(px - 1, int(std::lround(mid - slope)));
                    painter.drawLine(from, to);
                }
                lastX = x;
                lastMid = mid;
            }
        }
    }
    painter.restore();
}

} // namespace pelago
