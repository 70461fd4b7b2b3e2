/*
 * Plots one column of a results table in a modal window. openFor() keeps the table and column;
 * showing or resizing the window then starts a short single-shot timer, and its tick rebuilds the
 * curve and both axis ranges in fillCurve(). Wheel steps reach zoom() through a small chart view
 * subclass, and the next fill undoes that zoom.
 */
#include "wave_curve_window.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QLinearGradient>
#include <QValueAxis>
#include <QWheelEvent>

namespace pelago {

namespace {
// The chart view passes wheel steps to the window instead of scrolling.
class WheelChartView : public QChartView {
  public:
    WheelChartView(QChart* chart, WaveCurveWindow* window) : QChartView(chart, window), window_(window) {}

  protected:
    void wheelEvent(QWheelEvent* event) override {
        window_->zoom(event->angleDelta().y());
        event->accept();
    }

  private:
    WaveCurveWindow* window_;
};
} // namespace

WaveCurveWindow::WaveCurveWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("waveCurves"));
    setWindowTitle(QStringLiteral("Info"));
    resize(kWidth, kHeight);

    chart_ = new QChart();
    chart_->legend()->hide();
    QFont titleFont = chart_->titleFont();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    chart_->setTitleFont(titleFont);
    QLinearGradient background(0, 0, 0, 1);
    // Makes the gradient's 0 to 1 coordinates span the painted rectangle, so it fits the
    // background at any window size.
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0.0, QColor(0xF0, 0xF4, 0xFF));
    background.setColorAt(1.0, QColor(0xB8, 0xC8, 0xE8));
    chart_->setBackgroundBrush(background);
    chart_->setPlotAreaBackgroundVisible(false);

    series_ = new QLineSeries();
    series_->setName(QStringLiteral("显示"));
    QPen pen(Qt::red);
    pen.setWidth(2);
    series_->setPen(pen);
    series_->setPointsVisible(false);
    chart_->addSeries(series_);
    auto* x = new QValueAxis();
    x->setLabelFormat(QStringLiteral("%d"));
    auto* y = new QValueAxis();
    // The axes have to belong to the chart before the series can be attached to them.
    chart_->addAxis(x, Qt::AlignBottom);
    chart_->addAxis(y, Qt::AlignLeft);
    series_->attachAxis(x);
    series_->attachAxis(y);

    view_ = new WheelChartView(chart_, this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setGeometry(rect());

    // Each start() during a running delay begins it anew, so a burst of resize events ends in a
    // single fill.
    fill_.setSingleShot(true);
    fill_.setInterval(kFillDelayMs);
    connect(&fill_, &QTimer::timeout, this, &WaveCurveWindow::fillCurve);
}

void WaveCurveWindow::openFor(const WaveResultsTable& table, int column) {
    if (!WaveResultsTable::columnPlotted(column)) return;
    // A copy, so later fills do not depend on the caller's table.
    table_ = table;
    column_ = column;
    if (QWidget* owner = parentWidget()) move(owner->window()->geometry().center() - rect().center());
    exec();
}

void WaveCurveWindow::showEvent(QShowEvent* event) {
    series_->clear();
    fill_.start();
    QDialog::showEvent(event);
}

void WaveCurveWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fill_.start();
}

void WaveCurveWindow::fillCurve() {
    view_->setGeometry(0, 0, width(), height());
    series_->clear();
    // No column has been chosen before the first openFor().
    if (column_ < 0) return;
    chart_->setTitle(table_.captions.value(column_));
    const QList<QPointF> points = table_.curve(column_);
    series_->replace(points);
    // Has to come before the ranges are set: zoomReset() also drops axis ranges set since the
    // first zoom.
    chart_->zoomReset();
    if (points.isEmpty()) return;
    double low = points.first().y(), high = low;
    for (const QPointF& p : points) {
        low = qMin(low, p.y());
        high = qMax(high, p.y());
    }
    // Values from 1 to 3 get a margin of 0.1, so the axis runs from 0.9 to 3.1. A flat curve at 2
    // also gets 0.1, and one at 0 gets 0.01, so the range is never empty.
    const double margin = high > low ? (high - low) * 0.05 : qMax(qAbs(high) * 0.05, 0.01);
    // Takes the ends of the list as the x limits, which needs points in ascending x order. A
    // single point at 5 gives 5 to 6.
    chart_->axes(Qt::Horizontal)
        .first()
        ->setRange(points.first().x(), qMax(points.last().x(), points.first().x() + 1));
    chart_->axes(Qt::Vertical).first()->setRange(low - margin, high + margin);
}

void WaveCurveWindow::zoom(int angleDelta) {
    if (angleDelta == 0) return;
    chart_->zoom(angleDelta > 0 ? kZoomIn : kZoomOut);
}

} // namespace pelago
