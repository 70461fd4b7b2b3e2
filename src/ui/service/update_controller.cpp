#include "update_controller.h"

#include "lang/language_table.h"
#include "shell/app_shell.h"
#include "shell/build_profile.h"
#include "shell/settings_file.h"
#include "update/update_addresses.h"
#include "update/update_download.h"
#include "update/update_hand_over.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace pelago {

using update::State;

UpdateController::UpdateController(AppShell& shell, const LanguageTable& language, QString executablePath,
                                   QObject* parent)
    : QObject(parent), shell_(shell), language_(language), executablePath_(std::move(executablePath)),
      check_(network_) {
    updateTimer_.setInterval(kUpdateTimerMs);
    connect(&updateTimer_, &QTimer::timeout, this, &UpdateController::updateTick);
    connect(&check_, &update::UpdateCheck::finished, this, &UpdateController::checkFinished);
}

UpdateController::~UpdateController() = default;

QString UpdateController::text(const char* key) const {
    return language_.text(QStringLiteral("UPDATE"), QString::fromLatin1(key));
}

void UpdateController::log(const QString& line) {
    shell_.journal().append(line);
}

// state_ is stored before the signal goes out, so a slot that reads state() sees the new value.
void UpdateController::setState(State state) {
    state_ = state;
    emit stateChanged(state);
}

namespace {
// Built anew at each use, so the settings and profile of that moment count.
update::UpdateAddresses addressesOf(const AppShell& shell) {
    return {shell.settings().updateBase, shell.profile().programName};
}
} // namespace

// The steps compare for equality, so each gets one chance per run: when the download page is not
// showing at second 36, the automatic check is left out. The announcement at 33 comes 3 seconds
// before the check at 36, as its text says.
void UpdateController::secondElapsed() {
    ++seconds_;
    // Comes before the automatic conditions, because the hand-over must happen even with the
    // automatic check off.
    if (seconds_ == kHandOverSecond) handOverAtStart();
    // Without an update server every check stays quiet.
    const bool automatic = shell_.settings().autoCheckNew == 1 && addressesOf(shell_).configured() &&
                           hooks_.downloadPageShowing && hooks_.downloadPageShowing();
    if (!automatic) return;
    if (seconds_ == kAnnounceSecond)
        log(language_.text(QStringLiteral("UPDATE"), QStringLiteral("ud_autocheck"),
                           QStringLiteral("3秒钟后将检查是否有更新文件.")));
    if (seconds_ == kAutoCheckSecond) requestCheck(QString());
}

void UpdateController::requestCheck(const QString& caption) {
    if (!caption.isEmpty())
        log(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
            QStringLiteral("  ") + caption);
    if (hooks_.showDownloadPage) hooks_.showDownloadPage();
    // One check or download at a time.
    if (state_ == State::CheckRequested || download_) return;
    const update::UpdateAddresses addresses = addressesOf(shell_);
    if (!addresses.configured()) {
        setState(State::FetchFailed);
        return;
    }
    setState(State::CheckRequested);
    updateTimer_.start();
    check_.start(addresses, shell_.profile().versionText, shell_.settings().updateSigner);
}

void UpdateController::checkFinished(const update::CheckResult& result) {
    found_ = result;
    setState(result.state);
    if (const QString verdict = update::verdictLine(result, language_); !verdict.isEmpty()) log(verdict);
    switch (result.state) {
    case State::Offered:
        log(text("ud_newvery") + u' ' + result.info.version);
        if (result.info.hasNote) log(result.info.note);
        // The package manager owns an installed program and its shared files: the user is sent
        // there, and nothing is fetched, written or started here.
        if (shell_.folder().installed()) {
            updateTimer_.stop();
            setState(State::PackageManaged);
            log(update::packageManagerLine(result.info.version, language_));
            break;
        }
        updateTimer_.start();
        break;
    case State::NotLater:
        log(text("ud_newvern") + u' ' + result.info.version);
        break;
    default: // no network or no version: nothing is shown
        break;
    }
}

void UpdateController::updateTick() {
    if (state_ == State::Offered) {
        // Stopped before asking: a modal question runs its own event loop, and with the state
        // still Offered a further tick would ask again. Without an ask hook the answer counts as
        // No.
        updateTimer_.stop();
        if (hooks_.ask && hooks_.ask(text("ud_info_getnew"))) {
            setState(State::Agreed);
            log(text("up_info_update"));
            startDownload();
        } else {
            setState(State::Idle);
            log(text("up_info_usecancle"));
        }
    } else if (state_ == State::Downloaded) {
        updateTimer_.stop();
        log(text("up_info_updover"));
        restartAs(update::HandOver(QDir(shell_.folder().root())).updaterPath());
    }
}

void UpdateController::startDownload() {
    setState(State::Downloading);
    download_ = std::make_unique<update::UpdateDownload>(network_, addressesOf(shell_),
                                                         shell_.settings().updateSigner, language_,
                                                         QDir(shell_.folder().root()));
    connect(download_.get(), &update::UpdateDownload::fileArrived, this,
            [this](int number) { log(text("up_info_update") + u' ' + QString::number(number)); });
    connect(download_.get(), &update::UpdateDownload::finished, this,
            [this](bool ok, const QString& failure) { downloadFinished(ok, failure); });
    download_->start(found_.info.files);
}

void UpdateController::downloadFinished(bool ok, const QString& failure) {
    download_.release()->deleteLater();
    // A failure leaves the installation as it was and the state at downloading, so that no
    // hand-over starts; the next check starts afresh. The log says why.
    if (!ok) {
        log(failure);
        return;
    }
    setState(State::Downloaded);
    updateTimer_.start();
}

void UpdateController::restartAs(const QString& path) {
    if (hooks_.closePort) hooks_.closePort();
    QTimer::singleShot(kPortSettleMs, this, [this, path] {
        // When the next program cannot be started, this one keeps running.
        if (hooks_.startProgram && hooks_.startProgram(path) && hooks_.closeWindow) hooks_.closeWindow();
    });
}

void UpdateController::handOverAtStart() {
    // An installed program never downloads an update, so it has no hand-over to finish.
    if (shell_.folder().installed()) return;
    const update::HandOver handOver{QDir(shell_.folder().root())};
    if (!isUpdaterRun(QFileInfo(executablePath_).fileName())) {
        handOver.removeLeftover();
        return;
    }
    const QString target = handOver.replaceProgram(shell_.profile().writesSelfName
                                                       ? handOver.targetName(shell_.profile().programName)
                                                       : shell_.profile().programName);
    if (!target.isEmpty()) restartAs(target);
}

} // namespace pelago
