/*
 * Passes pointer moves and wheel turns on as signals, the moves in view coordinates.
 */
#include "chart_hint_view.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace pelago {

ChartHintView::ChartHintView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ChartHintView::mouseMoveEvent(QMouseEvent* event) {
    emit pointerMoved(event->position().toPoint());
    QChartView::mouseMoveEvent(event);
}

void ChartHintView::wheelEvent(QWheelEvent* event) {
    emit wheelTurned(event->angleDelta().y());
    // Accepted, so the turn does not reach ChartWindow's own wheelEvent and zoom twice.
    event->accept();
}

} // namespace pelago
