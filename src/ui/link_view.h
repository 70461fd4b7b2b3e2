#pragma once

#include "link/instrument_state.h"

#include <QColor>
#include <QObject>
#include <QTimer>

namespace pelago {

class ClockConfirmDialog;
class ConnectionGroup;
class DownloadPage;
class LanguageTable;
class LiveReadings;
class Session;
class StatusLine;
struct Skin;

// Shows the connection on the main window: the instrument fields, battery and log of the download
// page, the connection and link texts of the status line, the port list; and hands the connection
// group's buttons and the clock question to the session.
class LinkView : public QObject {
    Q_OBJECT
  public:
    LinkView(Session& session, const LanguageTable& language, DownloadPage* page, ConnectionGroup* connection,
             StatusLine* status, ClockConfirmDialog* clockConfirm, const Skin& skin,
             const QString& settingsPath, QObject* parent = nullptr);

    // Shows the live readings in the download page's live group and hands it the group's buttons.
    void followLive(LiveReadings& live);
    // Fills the port list from the system (manual mode at start-up).
    void fillPortList();
    // The colour of the status line's work-state field.
    static QColor workStateColour(InstrumentState::WorkState state);

  signals:
    void transientMessageCleared();
    // A short text for the status line's message field.
    void statusMessage(const QString& text);

  private:
    void showInstrument();
    void showBattery();
    void showPorts();
    void showLiveFields(const LiveReadings& live);
    void showLiveAge(const LiveReadings& live);
    bool eventFilter(QObject* watched, QEvent* event) override;

    Session& session_;
    const LanguageTable& language_;
    DownloadPage* page_;
    ConnectionGroup* connection_;
    StatusLine* status_;
    ClockConfirmDialog* clockConfirm_;
    const Skin& skin_;
    QString settingsPath_;
    static constexpr int kStaleCheckMs = 500;
    QTimer staleCheck_;
};

} // namespace pelago
