#pragma once

#include "live/curve_hold.h"
#include "live/monitor_curve.h"
#include "live/third_value.h"

#include <QDialog>
#include <QTimer>

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace pelago {

class CurveCanvas;
struct LiveHistory;

// "在线监视": the latest live readings as values and as a curve of one series, redrawn every
// second. Dragging the curve holds an earlier stretch for ten seconds; the right button or Escape
// lets go, Escape with nothing held closes the window.
class MonitorWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kRedrawMs = 1000;
    static constexpr int kMinBoxWidth = 161;

    MonitorWindow(LiveHistory& history, QWidget* parent = nullptr);

    // The values the live readings show now (texts as the download page shows them).
    void setValues(const QString& temperature, const QString& pressure, const QString& conductivity,
                   const QString& internalTemperature);
    // Names the fourth box after the third value it shows.
    void nameThirdValue(const ThirdValueNames& names);
    // Names the fourth curve (its choice and hint) after what its series holds.
    void nameThirdSeries(const ThirdValueNames& names);
    QLabel* thirdCaption() const { return thirdCaption_; }
    QRadioButton* thirdSeriesChoice() const { return internalChoice_; }
    // Opens on the temperature curve, sized from the main window.
    void openFor(const QWidget* mainWindow);
    void selectSeries(CurveSeries series);
    CurveSeries series() const { return series_; }
    // One tick of the redraw timer.
    void redrawTick();
    // Fills the rings with the values shown and forgets their time stamps ("CLEAR").
    void clearHistory();
    const CurveHold& hold() const { return hold_; }
    CurveCanvas* canvas() const { return canvas_; }
    // The hint for the sample under canvas position x (empty over no sample).
    QString hintAt(int x) const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* valueBox(const QString& caption, const QString& unit, QLabel*& value,
                      QLabel** captionLabel = nullptr, QLabel** unitLabel = nullptr);
    void redraw();

    LiveHistory& history_;
    CurveSeries series_ = CurveSeries::Temperature;
    CurveHold hold_;
    QTimer redrawTimer_;
    CurveCanvas* canvas_;
    QLabel* temperature_ = nullptr;
    QLabel* pressure_ = nullptr;
    QLabel* conductivity_ = nullptr;
    QLabel* internalTemperature_ = nullptr; // the third value
    QLabel* thirdCaption_ = nullptr;
    QLabel* thirdUnit_ = nullptr;
    QString thirdSeriesCaption_ = QStringLiteral("电导率");
    QWidget* conductivityBox_ = nullptr;
    QButtonGroup* choice_;
    QRadioButton* internalChoice_ = nullptr;
};

} // namespace pelago
