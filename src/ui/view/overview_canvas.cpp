/*
 * Shows a chart at the widget's size and turns mouse, wheel and key input into changes of the
 * chart's time span. The span lives in the chart; the canvas caches the last drawn picture, and
 * plot(), the readout and click lookup all read that cache. A span change calls setSpan() or
 * showWhole() on the chart, then refresh(), then emits spanChanged(). refresh() marks the cache
 * stale, and the next paintEvent() makes a new picture.
 */
#include "overview_canvas.h"

#include "plot/time_ticks.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace pelago {

OverviewCanvas::OverviewCanvas(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(400, 240);
}

void OverviewCanvas::setChart(OverviewChart* chart) {
    chart_ = chart;
    refresh();
}

// update() just schedules a paint, so several calls before the next paint cost one new picture.
void OverviewCanvas::refresh() {
    stale_ = true;
    update();
}

void OverviewCanvas::showWhole() {
    if (!chart_) return;
    chart_->showWhole();
    refresh();
    emit spanChanged();
}

// The area depends on how many units the cached series have, so it follows the picture last made,
// not series chosen since.
QRect OverviewCanvas::plot() const {
    return OverviewPainter::plotArea(size(), int(OverviewPainter::unitsOf(picture_.series).size()));
}

// The 0.5 takes the middle of the pixel: with a 1000 pixel plot over 0..2000 s, its first column
// gives 1 s. An x outside the plot extrapolates beyond the span.
double OverviewCanvas::timeAt(int x) const {
    if (!chart_) return 0;
    const QRect p = plot();
    return chart_->fromSeconds() +
           (x - p.left() + 0.5) * (chart_->toSeconds() - chart_->fromSeconds()) / std::max(p.width(), 1);
}

// Both distances to the cursor time shrink by the same factor, which keeps that time in place. For
// 0..100 s with 25 s under x, factor 1.25 asks for 5..85 s, where 25 s is still a quarter of the
// way in.
void OverviewCanvas::zoomAt(int x, double factor) {
    if (!chart_ || factor <= 0) return;
    const double at = timeAt(x);
    const double from = at - (at - chart_->fromSeconds()) / factor;
    const double to = at + (chart_->toSeconds() - at) / factor;
    chart_->setSpan(from, to);
    refresh();
    emit spanChanged();
}

void OverviewCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!chart_) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    if (stale_ || picture_.envelopes.width != plot().width()) {
        picture_ = chart_->picture(size());
        stale_ = false;
    }
    OverviewPainter::paint(painter, size(), picture_);
    if (pressAt_ && !panning_) { // the rectangle being dragged
        painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1, Qt::DashLine));
        painter.setBrush(QColor(0x40, 0x80, 0xFF, 40));
        painter.drawRect(QRect(*pressAt_, dragTo_).normalized());
    }
}

// The picture is made for the full size, so a change of height alone must also mark it stale; the
// width test in paintEvent() would miss it.
void OverviewCanvas::resizeEvent(QResizeEvent*) {
    stale_ = true;
}

void OverviewCanvas::mousePressEvent(QMouseEvent* event) {
    pressAt_ = event->position().toPoint();
    dragTo_ = *pressAt_;
    panning_ = event->button() != Qt::LeftButton || (event->modifiers() & Qt::ShiftModifier);
    if (chart_) {
        // Pans are worked out from the span at the press, so rounding does not add up over many
        // moves.
        panFrom_ = chart_->fromSeconds();
        panTo_ = chart_->toSeconds();
    }
}

void OverviewCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    updateReadout(at.x());
    if (!pressAt_ || !chart_) return;
    dragTo_ = at;
    if (panning_) {
        const double perPixel = (panTo_ - panFrom_) / std::max(plot().width(), 1);
        // Dragging right shows earlier times: at 2 s per pixel, 50 pixels to the right shift the
        // span by -100 s.
        const double shift = (pressAt_->x() - at.x()) * perPixel;
        chart_->setSpan(panFrom_ + shift, panTo_ + shift);
        refresh();
        emit spanChanged();
    } else {
        update();
    }
}

void OverviewCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressAt_ || !chart_) return;
    const QPoint at = event->position().toPoint();
    const QPoint from = *pressAt_;
    pressAt_.reset();
    // Horizontal distance alone decides: 4 pixels is still a click, 5 is a drag, however far the
    // mouse went vertically.
    const bool moved = std::abs(at.x() - from.x()) > kClickSlopPx;
    if (!panning_ && moved) { // zoom to the rectangle's time span
        const double t0 = timeAt(std::min(from.x(), at.x())), t1 = timeAt(std::max(from.x(), at.x()));
        chart_->setSpan(t0, t1);
        refresh();
        emit spanChanged();
    } else if (!moved && event->button() == Qt::LeftButton && plot().contains(at)) {
        const int column = at.x() - plot().left();
        qint64 record =
            column < picture_.envelopes.width ? picture_.envelopes.firstRecords[size_t(column)] : -1;
        // A column past the cached envelopes, or one with a negative record, is looked up by its
        // time instead; if that is negative too, nothing is emitted.
        if (record < 0) record = chart_->query().recordAt(timeAt(at.x()));
        if (record >= 0) emit recordChosen(record);
    }
    update();
}

void OverviewCanvas::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch is 120 units. Two notches give 1.25 squared, about 1.56, and the same
    // turn back gives the inverse.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) zoomAt(event->position().toPoint().x(), std::pow(kWheelZoom, steps));
    event->accept();
}

// Escape is handled here and not passed on, since in a QDialog it would close the window.
void OverviewCanvas::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home || event->key() == Qt::Key_Escape) {
        showWhole();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Outside the plot the last text stays. A column beyond the cached envelopes gives the time alone.
void OverviewCanvas::updateReadout(int x) {
    const QRect p = plot();
    if (!chart_ || x < p.left() || x > p.right()) return;
    const int column = x - p.left();
    QString text = TimeTicks::timeText(timeAt(x));
    const ColumnEnvelopes& data = picture_.envelopes;
    for (size_t i = 0; i < picture_.series.size() && column < data.width; ++i) {
        const Envelope& e = data.at(int(i), column);
        text += QStringLiteral("    ") + picture_.series[i].name + QStringLiteral(": ");
        if (e.isEmpty())
            text += QStringLiteral("-");
        else if (e.min == e.max)
            text += QString::number(e.min, 'f', 4);
        else
            text += QString::number(e.min, 'f', 4) + QStringLiteral(" .. ") + QString::number(e.max, 'f', 4);
    }
    emit readout(text);
}

} // namespace pelago
