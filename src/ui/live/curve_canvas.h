#pragma once

#include "live/monitor_curve.h"

#include <QWidget>

namespace pelago {

// Draws one plan of the monitor's curve: frame, centre line, six bands with their limits, the
// curve and the five-minute time labels. Mouse actions are handed to the window.
class CurveCanvas : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kLeftMargin = 64;   // room for the band limits
    static constexpr int kRightMargin = 24;  // room for half a time label
    static constexpr int kTopMargin = 8;     // half a band limit's height above the frame
    static constexpr int kBottomMargin = 20; // room for the time labels

    explicit CurveCanvas(QWidget* parent = nullptr);

    // Samples that fit across the drawing area (one pixel each).
    int drawingWidth() const { return std::max(0, width() - kLeftMargin - kRightMargin - 2); }
    void setPlan(CurvePlan plan);
    const CurvePlan& plan() const { return plan_; }
    // The sample under a canvas x position, or nullptr.
    const CurvePoint* pointAt(int x) const;

  signals:
    void leftPressed(int x);
    void leftReleased(int x);
    void rightPressed();
    void hovered(int x, const QPoint& globalPos);
    void resized();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent*) override { emit resized(); }

  private:
    double yFor(double value, const QRect& area) const;

    CurvePlan plan_;
};

} // namespace pelago
