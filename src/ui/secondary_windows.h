#pragma once

#include <QDialog>
#include <QList>

namespace pelago {

class CaptionBinder;
class ChartWindow;
class ClockConfirmDialog;
class DataDisplayWindow;
class MonitorWindow;
class WaitDialog;
class WaveProgressDialog;
class WaveResultsWindow;
struct BuildProfile;
struct LiveHistory;

// The main window's secondary windows: each created once, hidden, at start-up and shown on demand
// by the subsystem that owns it.
class SecondaryWindows {
  public:
    SecondaryWindows(QWidget* owner, const BuildProfile& profile, LiveHistory& liveHistory);
    void bindCaptions(CaptionBinder& binder);

    QDialog* downloadProgress = nullptr;        // "PROGRESS"
    QDialog* systemSetup = nullptr;             // "SYSTEM SETUP"
    ChartWindow* dataChart = nullptr;           // "Chart Display"
    MonitorWindow* liveMonitor = nullptr;       // "在线监视"
    QDialog* polynomialCurve = nullptr;         // never shown
    QDialog* testChart = nullptr;               // never shown
    QDialog* deleteAllProgress = nullptr;       // never shown
    QDialog* pressureCorrection = nullptr;      // never shown
    ClockConfirmDialog* clockConfirm = nullptr; // "Confirm"
    QDialog* formatProgress = nullptr;          // "INFO"
    WaveResultsWindow* waveResults = nullptr;   // "Wave"
    WaveProgressDialog* waveProgress = nullptr; // "波浪计算进度显示"
    DataDisplayWindow* liveText = nullptr;      // "Data Display"
    QDialog* firmwareWait = nullptr;            // "Upgrading..."
    QDialog* conductivitySetup = nullptr;       // "Setup Conductivity"
    WaitDialog* exportWait = nullptr;           // "等待"
    QDialog* waveCurves = nullptr; // the PelagoA build's wave curve window; never shown otherwise

    QList<QDialog*> all() const;
};

} // namespace pelago
