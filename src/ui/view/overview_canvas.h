#pragma once

#include "plot/overview_chart.h"

#include <QWidget>

#include <optional>

namespace pelago {

// The drawing area of the overview window: the chart at the widget's size, redrawn from the summary
// whenever the span, the series or the size change. Left drag: a rectangle whose time span is
// zoomed to; right or middle drag (or Shift with the left): pan; wheel: zoom about the cursor;
// Home or Escape: the whole record; a click: the record under the cursor.
class OverviewCanvas : public QWidget {
    Q_OBJECT
  public:
    static constexpr double kWheelZoom = 1.25;
    static constexpr int kClickSlopPx = 4;

    explicit OverviewCanvas(QWidget* parent = nullptr);
    // The chart shown; null shows nothing. Not owned.
    void setChart(OverviewChart* chart);
    // Redraw after the chart's span or series changed.
    void refresh();
    void showWhole();
    // Zooms by `factor` (> 1 closer) keeping the time under plot column x in place.
    void zoomAt(int x, double factor);
    // The record time under widget column x.
    double timeAt(int x) const;
    const OverviewPicture& picture() const { return picture_; }

  signals:
    void spanChanged();
    // The cursor readout: the time and each shown series' envelope under the mouse.
    void readout(const QString& text);
    void recordChosen(qint64 record);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QRect plot() const;
    void updateReadout(int x);

    OverviewChart* chart_ = nullptr;
    OverviewPicture picture_;
    bool stale_ = true;
    std::optional<QPoint> pressAt_;
    bool panning_ = false;
    double panFrom_ = 0, panTo_ = 0;
    QPoint dragTo_;
};

} // namespace pelago
