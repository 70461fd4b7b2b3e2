#pragma once

#include "update/firmware/firmware_update.h"

#include <QObject>
#include <QTimer>
#include <functional>

class QAction;
class QWidget;

namespace pelago {

class AppShell;
class FirmwareWaitingWindow;
class LanguageTable;
class Session;

// The service menu's firmware entry: starts the update on the connected logger, asks its question
// and shows the waiting window while the image streams.
class FirmwareController : public QObject {
    Q_OBJECT
  public:
    FirmwareController(QAction* entry, Session& session, AppShell& shell, const LanguageTable& language,
                       QWidget* owner);

    // The Yes/No box; tests put their own answer in.
    void setAsk(std::function<bool(const QString& text)> ask) { ask_ = std::move(ask); }
    // The menu entry: does nothing without a connected logger.
    void start();

    firmware::FirmwareUpdate& update() { return update_; }
    FirmwareWaitingWindow* waitingWindow() const { return waiting_; }

  signals:
    void downloadPageRequested();
    void started();

  private:
    Session& session_;
    AppShell& shell_;
    firmware::FirmwareUpdate update_;
    QTimer timer_;
    FirmwareWaitingWindow* waiting_;
    std::function<bool(const QString&)> ask_;
};

} // namespace pelago
