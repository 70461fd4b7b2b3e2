/*
 * Creates the application's secondary dialogs up front and keeps a pointer to each. Every dialog
 * is a child of the owner widget, which deletes it, so this class frees nothing. Some are
 * specialised classes built here, the rest bare QDialogs from a small helper. The build profile
 * decides how the data chart treats its values and whether a real wave curve window exists.
 */
#include "secondary_windows.h"

#include "caption_binder.h"
#include "clock_confirm_dialog.h"
#include "live/data_display_window.h"
#include "live/monitor_window.h"
#include "shell/build_profile.h"
#include "view/chart_window.h"
#include "view/wait_dialog.h"
#include "wave/wave_curve_window.h"
#include "wave/wave_progress_dialog.h"
#include "wave/wave_results_window.h"

namespace pelago {

namespace {
// Returns an empty dialog: only title and object name are set, and its controls must be added by
// other code, as ConductivityWindow does with the dialog passed to it.
QDialog* window(QWidget* owner, const QString& caption, const char* name) {
    auto* w = new QDialog(owner);
    w->setWindowTitle(caption);
    w->setObjectName(QString::fromLatin1(name));
    w->hide();
    return w;
}
} // namespace

SecondaryWindows::SecondaryWindows(QWidget* owner, const BuildProfile& profile, LiveHistory& liveHistory) {
    downloadProgress = window(owner, QStringLiteral("PROGRESS"), "downloadProgress");
    systemSetup = window(owner, QStringLiteral("SYSTEM SETUP"), "systemSetup");
    // The PelagoA build plots values of any length; PelagoB needs more than two characters.
    dataChart = new ChartWindow(profile.model == LoggerModel::PelagoA, owner);
    liveMonitor = new MonitorWindow(liveHistory, owner);
    polynomialCurve = window(owner, QStringLiteral("多项式拟合曲线"), "polynomialCurve");
    testChart = window(owner, QStringLiteral("数据查看"), "testChart");
    deleteAllProgress = window(owner, QStringLiteral("DeleteAll"), "deleteAllProgress");
    pressureCorrection = window(owner, QStringLiteral("压力温度校正部分"), "pressureCorrection");
    clockConfirm = new ClockConfirmDialog(owner);
    formatProgress = window(owner, QStringLiteral("INFO"), "formatProgress");
    // The PelagoA build plots a results column in its curve window; PelagoB never shows that window.
    WaveCurveWindow* curves = profile.hasWaveCurveWindow ? new WaveCurveWindow(owner) : nullptr;
    // Receives null when the profile has no curve window, which is why curves is created first.
    waveResults = new WaveResultsWindow(curves, owner);
    waveProgress = new WaveProgressDialog(owner);
    liveText = new DataDisplayWindow(owner);
    firmwareWait = window(owner, QStringLiteral("Upgrading..."), "firmwareWait");
    conductivitySetup = window(owner, QStringLiteral("Setup Conductivity"), "conductivitySetup");
    exportWait = new WaitDialog(owner);
    // Without a real curve window an empty dialog takes its place, so waveCurves is never null and
    // all() returns no null entry.
    waveCurves = curves ? curves : window(owner, QStringLiteral("波浪参数曲线"), "waveCurves");
}

// Takes the two window titles from the binder's second list and lets the chart bind its own
// captions; the other dialogs keep the titles given at construction.
void SecondaryWindows::bindCaptions(CaptionBinder& binder) {
    binder.bind(
        QStringLiteral("KV520"), QStringLiteral("kv520_cpt_online"),
        [this](const QString& t) { liveMonitor->setWindowTitle(t); }, CaptionBinder::List::Second);
    binder.bind(
        QStringLiteral("KV520"), QStringLiteral("kv520_graphdis"),
        [this](const QString& t) { dataChart->setWindowTitle(t); }, CaptionBinder::List::Second);
    dataChart->bindCaptions(binder);
}

// The list is written out by hand, so a dialog added to the class must be added here too.
// Converting the specialised pointers to QDialog* needs their full class definitions, hence the
// includes above.
QList<QDialog*> SecondaryWindows::all() const {
    return {downloadProgress, systemSetup,       dataChart,          liveMonitor,  polynomialCurve,
            testChart,        deleteAllProgress, pressureCorrection, clockConfirm, formatProgress,
            waveResults,      waveProgress,      liveText,           firmwareWait, conductivitySetup,
            exportWait,       waveCurves};
}

} // namespace pelago
