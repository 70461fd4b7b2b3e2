#pragma once

#include "update/update_check.h"
#include "update/update_state.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace pelago {

class AppShell;
class LanguageTable;

namespace update {
class UpdateDownload;
}

// The program's self-update on the main window: the automatic check shortly after start-up, the
// menu's check, the question, the download of the program files and the hand-over through
// "updtrun", and, at second 5, the updater's own step (replace the program and restart it) or the
// removal of a finished update's leftover. An installed program only checks: the system's package
// manager installs the later version it finds.
class UpdateController : public QObject {
    Q_OBJECT
  public:
    static constexpr int kHandOverSecond = 5;
    static constexpr int kAnnounceSecond = 33;
    static constexpr int kAutoCheckSecond = 36;
    static constexpr int kUpdateTimerMs = 1000;
    static constexpr int kPortSettleMs = 50; // between closing the port and starting the next program

    // What the controller needs from the window; tests put their own in.
    struct Hooks {
        std::function<bool(const QString& question)> ask; // Yes/No, true for Yes
        std::function<bool()> downloadPageShowing;
        std::function<void()> showDownloadPage;
        std::function<void()> closePort;
        std::function<bool(const QString& path)> startProgram; // detached; false when it did not start
        std::function<void()> closeWindow;
    };

    // `executablePath` is the running program's file.
    UpdateController(AppShell& shell, const LanguageTable& language, QString executablePath,
                     QObject* parent = nullptr);
    ~UpdateController() override;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // The main window's housekeeping second; the controller counts them from start-up.
    void secondElapsed();
    // The menu entry: `caption` is its text, logged with the time.
    void requestCheck(const QString& caption);

    update::State state() const { return state_; }
    QTimer& updateTimer() { return updateTimer_; }

  signals:
    void stateChanged(pelago::update::State state);

  private:
    void setState(update::State state);
    void checkFinished(const update::CheckResult& result);
    void updateTick();
    void startDownload();
    void downloadFinished(bool ok, const QString& failure);
    void handOverAtStart();
    void restartAs(const QString& path);
    void log(const QString& line);
    QString text(const char* key) const;

    AppShell& shell_;
    const LanguageTable& language_;
    QString executablePath_;
    Hooks hooks_;
    QNetworkAccessManager network_;
    update::UpdateCheck check_;
    std::unique_ptr<update::UpdateDownload> download_;
    update::CheckResult found_;
    update::State state_ = update::State::Idle;
    QTimer updateTimer_;
    int seconds_ = 0;
};

} // namespace pelago
