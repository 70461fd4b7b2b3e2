/*
 * Connects the firmware menu entry, the update and the waiting window. start() hands the update
 * its source and sets it running; from then on the update drives everything through signals, which
 * open, change and close the window, ask the user and report the outcome.
 */
#include "firmware_controller.h"

#include "firmware_waiting_window.h"

#include "session/session.h"
#include "shell/app_shell.h"
#include "update/firmware/firmware_session_binding.h"
#include "update/firmware/firmware_source.h"

#include <QAction>
#include <QMessageBox>
#include <QWidget>

namespace pelago {

using firmware::FirmwareUpdate;

FirmwareController::FirmwareController(QAction* entry, Session& session, AppShell& shell,
                                       const LanguageTable& language, QWidget* owner)
    : QObject(owner), session_(session), shell_(shell),
      update_(session.instrument(), shell.journal(), language), waiting_(new FirmwareWaitingWindow(owner)) {
    // The default question box. It is looked up in ask_ when a question arrives, so an answer set
    // later through setAsk() replaces it.
    ask_ = [owner](const QString& text) {
        return QMessageBox::question(owner, QString(), text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    // Done in the body because timer_ is declared after update_ and is not yet constructed while
    // update_ is being initialised.
    firmware::bindToSession(update_, session, timer_);
    entry->setVisible(true);
    connect(entry, &QAction::triggered, this, &FirmwareController::start);
    connect(&update_, &FirmwareUpdate::downloadPageRequested, this,
            &FirmwareController::downloadPageRequested);
    // Asked outside the tick that raised it: the timer holds the update in its waiting state meanwhile.
    connect(
        &update_, &FirmwareUpdate::questionAsked, this,
        [this](const QString& text) { update_.answer(ask_(text)); }, Qt::QueuedConnection);
    connect(&update_, &FirmwareUpdate::waitingShown, waiting_, &FirmwareWaitingWindow::open);
    connect(&update_, &FirmwareUpdate::waitingTextChanged, waiting_, &FirmwareWaitingWindow::setText);
    connect(&update_, &FirmwareUpdate::waitingCloseRequested, waiting_,
            [this] { waiting_->closeAfter(FirmwareUpdate::kCloseDelayMs); });
    // The new firmware answers at the line's speed: read the logger again so the window shows it.
    connect(&update_, &FirmwareUpdate::finished, this, [this](FirmwareUpdate::Outcome outcome) {
        // Other outcomes leave the session as it is.
        if (outcome == FirmwareUpdate::Outcome::Updated) session_.startConnectionSequence();
    });
}

void FirmwareController::start() {
    // Ignoring a start during a running update also keeps that update's source from being replaced
    // midway.
    if (!session_.connection().isConnected() || update_.isRunning()) return;
    session_.hideHighSpeedButton();
    emit started();
    // The source is read anew at each start and must be set before the update runs.
    update_.setSource(firmware::readFirmwareSource(shell_.folder().settingsPath(), shell_.folder().root()));
    update_.start();
}

} // namespace pelago
