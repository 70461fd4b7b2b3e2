#pragma once

#include "wave/wave_results_table.h"

#include <QDialog>
#include <QTimer>

class QChart;
class QChartView;
class QLineSeries;

namespace pelago {

// "Info" (PelagoA build): one column of the wave results plotted over the analysis windows, opened
// by a double click in the results table. The wheel zooms; Esc closes.
class WaveCurveWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 680;
    static constexpr int kFillDelayMs = 20;
    static constexpr double kZoomOut = 0.92;
    static constexpr double kZoomIn = 1.10;

    explicit WaveCurveWindow(QWidget* parent = nullptr);

    // Shows `column` of `table` modally, centred on the main window.
    void openFor(const WaveResultsTable& table, int column);
    // Rebuilds the curve (the fill timer's tick).
    void fillCurve();
    // One wheel step: up zooms in, down zooms out.
    void zoom(int angleDelta);

    QChart* chart() const { return chart_; }
    QLineSeries* series() const { return series_; }
    QTimer& fillTimer() { return fill_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QChart* chart_;
    QChartView* view_;
    QLineSeries* series_;
    QTimer fill_;
    WaveResultsTable table_;
    int column_ = -1;
};

} // namespace pelago
