#pragma once

#include <QChartView>

namespace pelago {

// The chart view of the data chart window: reports pointer moves (for the value hint) and wheel
// turns (for the zoom) to the window instead of scrolling.
class ChartHintView : public QChartView {
    Q_OBJECT
  public:
    explicit ChartHintView(QChart* chart, QWidget* parent = nullptr);

  signals:
    void pointerMoved(const QPoint& pos);
    void wheelTurned(int angleDelta);

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace pelago
