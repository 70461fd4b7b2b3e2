#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QWidget>
#include <array>

namespace pelago {

class CaptionBinder;
class ImageButton;
struct Skin;

// The data download page: live readings, the instrument information, the logger's file list with
// its buttons, and the information log.
class DownloadPage : public QWidget {
    Q_OBJECT
  public:
    // The nine instrument information fields, in their order on the page.
    enum Field {
        SerialNumber,
        Model,
        Hardware,
        Firmware,
        Memory,
        Circular,
        MaxPressure,
        WorkCount,
        Clock,
        FieldCount
    };

    // The live values, in their order in the live group.
    enum LiveField { LiveTemperature, LivePressure, LiveThird, LiveTurbidity, LiveFieldCount };

    explicit DownloadPage(QWidget* parent = nullptr);
    // The PelagoA build keeps the high-speed caption as designed instead of reading it.
    void bindCaptions(CaptionBinder& binder, int disThird, bool readsHighSpeedCaption);
    void setSkin(const Skin& skin);

    QLineEdit* field(Field f) const { return fields_[f]; }
    QLabel* liveValue(int index) const { return liveValues_[index]; } // a LiveField
    QLabel* liveCaption(int index) const { return liveCaptions_[index]; }
    QLabel* liveUnit(int index) const { return liveUnits_[index]; }
    // "显示" and "停止": red while the live display is on, black while it is off.
    void showLiveDisplayOn(bool on);
    // "显示" and the live menu's entries: off while another task owns the line.
    void setLiveEnabled(bool enabled);
    QMenu* liveMenu() const { return liveMenu_; }
    QAction* scrollingDisplayAction() const { return scrollingDisplay_; }
    QAction* curveDisplayAction() const { return curveDisplay_; }
    QLabel* displayCaption() const { return display_; }
    QLabel* stopDisplayCaption() const { return stopDisplay_; }
    QLabel* batteryLabel() const { return battery_; }
    QLabel* batteryIcon() const { return batteryIcon_; }
    QListWidget* fileList() const { return fileList_; }
    QLabel* fileCount() const { return fileCount_; }
    // "Only new files": ticks exactly the files not downloaded yet.
    QCheckBox* onlyNewBox() const { return onlyNew_; }
    ImageButton* getButton() const { return get_; }
    ImageButton* highSpeedButton() const { return highSpeed_; }
    ImageButton* refreshButton() const { return refresh_; }
    ImageButton* stopButton() const { return stop_; }
    QPlainTextEdit* log() const { return log_; }
    QGroupBox* livePanel() const { return liveGroup_; }
    void showHighSpeedButton(bool shown);

  signals:
    void liveDisplayRequested();      // "显示"
    void liveStopRequested();         // "停止"
    void scrollingDisplayRequested(); // the live menu's "滚动显示": the text monitor
    void curveDisplayRequested();     // the live menu's "曲线显示": the curve monitor

  private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* banner_;
    QGroupBox* liveGroup_;
    std::array<QLabel*, LiveFieldCount> liveCaptions_{};
    std::array<QLabel*, LiveFieldCount> liveValues_{};
    std::array<QLabel*, LiveFieldCount> liveUnits_{};
    QMenu* liveMenu_;
    QAction* scrollingDisplay_;
    QAction* curveDisplay_;
    QLabel* display_;
    QLabel* stopDisplay_;
    QGroupBox* infoGroup_;
    std::array<QLabel*, FieldCount> fieldCaptions_{};
    std::array<QLineEdit*, FieldCount> fields_{};
    QLabel* battery_;
    QLabel* batteryIcon_;
    QGroupBox* filesGroup_;
    QListWidget* fileList_;
    QLabel* fileCountCaption_;
    QLabel* fileCount_;
    QCheckBox* onlyNew_;
    ImageButton* get_;
    ImageButton* highSpeed_;
    ImageButton* refresh_;
    ImageButton* stop_;
    QGroupBox* logGroup_;
    QPlainTextEdit* log_;
};

} // namespace pelago
