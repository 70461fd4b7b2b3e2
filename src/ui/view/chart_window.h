#pragma once

#include "view/chart_fill.h"

#include <QDialog>
#include <QTimer>

#include <array>

class QCheckBox;
class QChart;
class QLabel;
class QLineSeries;
class QValueAxis;
class QCategoryAxis;

namespace pelago {

class CaptionBinder;
class ChartHintView;
class TablePageModel;

// The data chart window ("Chart Display"): the rows of the table page shown, as up to three curves
// against the record time. Series A (red) draws column 3 on the right axis, B (blue) column 2 and C
// (green) column 4 on the left axis; a check box per series and "HINT" for the value panel.
class ChartWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kLayoutDelayMs = 20;
    static constexpr int kHintTickMs = 100;
    static constexpr int kHintIdleTicks = 25;
    static constexpr double kZoomOut = 0.92;
    static constexpr double kZoomIn = 1.10;

    // `plotsShortValues`: values of one or two characters are plotted too (PelagoA build).
    ChartWindow(bool plotsShortValues, QWidget* parent = nullptr);
    void bindCaptions(CaptionBinder& binder);

    // Shows the window (modal) for the table page of `source`, with the series the double-clicked
    // `column` chooses.
    void openFor(const TablePageModel& source, int column);
    // Rebuilds the curves from the table page with the ticked series.
    void fillSeries();

    QChart* chart() const { return chart_; }
    QLineSeries* series(int s) const { return series_[size_t(s)]; }
    QCheckBox* seriesBox(int s) const { return boxes_[size_t(s)]; }
    QCheckBox* hintBox() const { return hint_; }
    QLabel* hintPanel() const { return hintPanel_; }
    ChartHintView* view() const { return view_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void arrange();
    void zoom(int angleDelta);
    void showHint(const QPoint& pos);
    void updateTimeAxis();

    bool plotsShortValues_;
    const TablePageModel* source_ = nullptr;
    QChart* chart_;
    ChartHintView* view_;
    std::array<QLineSeries*, ChartFill::kSeries> series_{};
    std::array<QCheckBox*, ChartFill::kSeries> boxes_{};
    // Per series: the quantity the title names, and the table's stand-in title of a column the
    // data CSV leaves unnamed (which then gets the quantity's name).
    std::array<QString, ChartFill::kSeries> quantityNames_;
    std::array<QString, ChartFill::kSeries> unnamedColumnTitles_;
    QCheckBox* hint_;
    QLabel* hintPanel_;
    QValueAxis* leftAxis_;
    QValueAxis* rightAxis_;
    QCategoryAxis* timeAxis_;
    QTimer hintTimer_;
    int hintIdleTicks_ = 0;
    bool arranged_ = false;
};

} // namespace pelago
