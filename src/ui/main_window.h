#pragma once

#include "caption_binder.h"
#include "lang/language_table.h"
#include "shell/app_shell.h"
#include "skin.h"

#include <QComboBox>
#include <QGroupBox>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

namespace pelago {

class ConnectionGroup;
class LinkView;
class LiveReadings;
class Session;
class Transport;
class DownloadPage;
class HeaderBar;
class SecondaryWindows;
class StatusLine;
class TaskPage;
class TaskPageBinding;
class TaskWriteView;
class UpdateController;
class ViewPage;
class ViewPageController;
class WaveController;

// The main window's own timers, all on the user-interface thread. The link's polling, task-write and
// clock-check timers belong to the session; the download, estimate and wave exchanges own theirs.
struct WindowTimers {
    QTimer startup;   // 10 ms, one shot: completes start-up
    QTimer oneSecond; // 1000 ms: housekeeping
    QTimer layout;    // 30 ms: layout debounce

    WindowTimers();
    std::array<QTimer*, 3> all();
};

// The main window: header bar with the three page buttons, the three pages, the connection and
// language groups and the status line.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kLayoutTicks = 10;        // the layout pass runs 300 ms after the last resize
    static constexpr int kStartLanguageLockS = 5;  // the language list opens 5 s after start
    static constexpr int kChangeLanguageLockS = 6; // and 6 s after a change

    // Without a transport the window opens the machine's serial ports.
    MainWindow(const BuildProfile& profile, AppFolder folder, const QString& executableName,
               Transport* transport = nullptr);
    ~MainWindow() override;

    void showPage(int page);
    int currentPage() const { return currentPage_; }
    void setStatusMessage(const QString& text);
    void chooseLanguage(const QString& name);
    QString languageName() const { return shell_.settings().languageName; }
    int layoutPassCount() const { return layoutPasses_; }

    AppShell& shell() { return shell_; }
    const LanguageTable& language() const { return language_; }
    WindowTimers& timers() { return timers_; }
    HeaderBar* header() const { return header_; }
    DownloadPage* downloadPage() const { return download_; }
    UpdateController* updates() const { return updates_; }
    ViewPage* viewPage() const { return view_; }
    ViewPageController* viewController() const { return viewController_; }
    WaveController* waveController() const { return waves_; }
    TaskPage* taskPage() const { return task_; }
    TaskPageBinding* taskBinding() const { return taskBinding_; }
    TaskWriteView* taskWriteView() const { return taskWrite_; }
    ConnectionGroup* connectionGroup() const { return connection_; }
    StatusLine* statusLine() const { return status_; }
    QComboBox* languageList() const { return languages_; }
    SecondaryWindows* secondaryWindows() const { return windows_.get(); }
    Session& session() { return *session_; }
    LiveReadings& live() { return *live_; }

  signals:
    // Start-up completed (pictures present).
    void startUpCompleted();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void followLiveInMonitors();
    void build(Transport* transport);
    void create(const QString& executableName);
    void onStartupTimer();
    void onOneSecond();
    void layoutWindow();
    void applyLanguage();
    void scaleFonts();
    void loadHeaderPicture();
    void applyWindowRectangle();
    void fitToRestoredFrame();
    void fillLocalFileList();
    void showFailureAndClose();

    AppShell shell_;
    LanguageTable language_;
    CaptionBinder binder_;
    Skin skin_;
    WindowTimers timers_;
    HeaderBar* header_ = nullptr;
    DownloadPage* download_ = nullptr;
    ViewPage* view_ = nullptr;
    ViewPageController* viewController_ = nullptr;
    WaveController* waves_ = nullptr;
    UpdateController* updates_ = nullptr;
    TaskPage* task_ = nullptr;
    TaskPageBinding* taskBinding_ = nullptr;
    TaskWriteView* taskWrite_ = nullptr;
    std::array<QWidget*, 3> pages_{};
    ConnectionGroup* connection_ = nullptr;
    QGroupBox* languageGroup_ = nullptr;
    QComboBox* languages_ = nullptr;
    StatusLine* status_ = nullptr;
    std::unique_ptr<SecondaryWindows> windows_;
    std::unique_ptr<Transport> ownTransport_;
    std::unique_ptr<Session> session_;
    LinkView* linkView_ = nullptr;
    LiveReadings* live_ = nullptr;
    QFont designedFont_;
    QSize restoredFrameSize_; // the stored frame size, until the window manager's frame is known
    int currentPage_ = 1;
    int layoutTicks_ = 0;
    int layoutPasses_ = 0;
    int languageLockS_ = kStartLanguageLockS;
    bool resumeAutomatic_ = false; // the automatic search was on when the language changed
    int messageAgeS_ = -1;         // seconds since the transient status text was set; -1: none
};

} // namespace pelago
