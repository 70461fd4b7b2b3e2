/*
 * Draws a prepared curve plan with QPainter and reports mouse actions as signals in widget
 * coordinates. The owner asks drawingWidth() how many samples fit, plans the curve for that width
 * and passes it to setPlan(), which schedules a repaint. Painting puts one sample in each pixel
 * column, and pointAt() reverses that mapping for a mouse position.
 */
#include "curve_canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace pelago {

CurveCanvas::CurveCanvas(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Qt no longer clears the background first, so paintEvent() has to fill the whole widget
    // before it draws anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 160);
}

void CurveCanvas::setPlan(CurvePlan plan) {
    plan_ = std::move(plan);
    update();
}

const CurvePoint* CurveCanvas::pointAt(int x) const {
    const int sample = x - kLeftMargin - 1;
    for (const CurvePoint& point : plan_.points)
        if (point.x == sample) return &point;
    return nullptr;
}

// Maps a value linearly to a pixel row: plan_.bottom lands on area.bottom() and plan_.top one area
// height above it. The two limits must differ, since their difference is the divisor.
double CurveCanvas::yFor(double value, const QRect& area) const {
    const double span = plan_.top - plan_.bottom;
    return area.bottom() - (value - plan_.bottom) / span * area.height();
}

void CurveCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    // With a one-pixel pen drawRect() covers width + 1 pixels. A canvas 400 wide holds 310 samples
    // at x 65 to 374, between side lines at 64 and 375.
    const QRect area(kLeftMargin, kTopMargin, drawingWidth() + 1, height() - kTopMargin - kBottomMargin - 1);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawRect(area);
    painter.drawLine(area.left(), area.center().y(), area.right(), area.center().y());

    QPen dashed(palette().color(QPalette::Mid), 1, Qt::DashLine);
    const QFontMetrics metrics(font());
    for (int band = 0; band <= CurvePlan::kBands; ++band) {
        const int y = area.bottom() - area.height() * band / CurvePlan::kBands;
        if (band > 0 && band < CurvePlan::kBands) {
            painter.setPen(dashed);
            painter.drawLine(area.left(), y, area.right(), y);
        }
        if (plan_.isEmpty()) continue;
        painter.setPen(palette().color(QPalette::Text));
        const QString limit = QString::number(plan_.bandLimits[band], 'f', 3);
        painter.drawText(QRect(0, y - metrics.height() / 2, kLeftMargin - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, limit);
    }
    if (plan_.isEmpty()) return;

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 90, 200), 1.5));
    QPainterPath path;
    // Starting at -2 makes sample 0 begin with moveTo(); -1 would pass for its left neighbour and
    // draw a line from the path's origin.
    int previousX = -2;
    for (const CurvePoint& point : plan_.points) {
        const QPointF at(area.left() + 1 + point.x, yFor(point.value, area));
        // A gap of unstamped slots breaks the line.
        if (point.x != previousX + 1)
            path.moveTo(at);
        else
            path.lineTo(at);
        previousX = point.x;
    }
    painter.drawPath(path);

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(palette().color(QPalette::Text));
    for (const CurveTimeLabel& label : plan_.timeLabels) {
        const int x = area.left() + 1 + label.x;
        painter.drawLine(x, area.bottom(), x, area.bottom() + 3);
        painter.drawText(QRect(x - 30, area.bottom() + 3, 60, kBottomMargin - 3), Qt::AlignCenter,
                         label.text);
    }
}

void CurveCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit leftPressed(event->position().toPoint().x());
    if (event->button() == Qt::RightButton) emit rightPressed();
}

void CurveCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit leftReleased(event->position().toPoint().x());
}

void CurveCanvas::mouseMoveEvent(QMouseEvent* event) {
    emit hovered(event->position().toPoint().x(), event->globalPosition().toPoint());
}

} // namespace pelago
