#pragma once

#include "live_cycle.h"
#include "live_fields.h"
#include "live_format.h"
#include "live_ring.h"
#include "third_value.h"

#include "link/register_map.h"

#include <QDateTime>
#include <QObject>
#include <functional>

namespace pelago {

struct AppSettings;
class Session;

// The live readings of the connected logger: the display switch ("显示" / "停止"), the cycle that
// asks for a reading once a second while the display is on, the values the replies bring (the
// download page's fields, the monitor's labels, the rings) and the monitor's text line. Replies
// are taken whenever they come, also those to requests of other windows.
class LiveReadings : public QObject {
    Q_OBJECT
  public:
    // `history` holds the rings; the settings give the decimals, DIS_THIRD and the water constants.
    LiveReadings(Session& session, const AppSettings& settings, LiveHistory& history,
                 QObject* parent = nullptr);

    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }
    // What else must hold for a cycle to start (the window: the download page is shown and no
    // file-list scan runs). By default nothing.
    void setCycleGate(std::function<bool()> gate) { gate_ = std::move(gate); }

    bool isDisplayOn() const { return displayOn_; }
    // AUTODISPLAY at start-up, the monitor windows; a download start and the automatic search
    // switch it off.
    void setDisplayOn(bool on);
    // "显示": the display goes on while a logger is connected (false when none is) and the
    // high-speed offer goes away.
    bool show();
    // "停止": the display goes off and the high-speed offer goes away.
    void stop();
    // The one-second timer: starts a cycle when the display is on, a logger is connected, the
    // polling is idle and the gate allows it.
    void secondElapsed();

    // The reply hooks.
    void applyChannel(LiveChannel channel, float value);
    void applyCombined(const QByteArray& reply);

    ThirdValue thirdValue() const;
    const LiveFields& fields() const { return fields_; }
    const MonitorLabels& monitorLabels() const { return monitor_; }
    QString textLine() const { return textLine_; }
    // When the newest complete reading arrived.
    QDateTime readingTime() const { return readingTime_; }
    // The shown values are older than kStaleAfterMs (the readings stopped, e.g. for a download): they
    // are no longer what the logger measures.
    static constexpr int kStaleAfterMs = 3000;
    bool isStale() const { return readingTime_.isValid() && readingTime_.msecsTo(now_()) > kStaleAfterMs; }
    LiveRing& ring() { return ring_; }
    LiveCycle& cycle() { return cycle_; }

  signals:
    void displayChanged(bool on);
    void fieldsChanged();
    // A new reading is complete (once per cycle); the fields hold it.
    void readingCompleted();
    // The newest line of the scrolling monitor.
    void textLineComposed(const QString& line);

  private:
    void composeTextLine();
    QString depthOfPressureField() const;
    LiveFormat format() const;

    Session& session_;
    const AppSettings& settings_;
    LiveRing ring_;
    LiveCycle cycle_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    std::function<bool()> gate_ = [] { return true; };
    bool displayOn_ = false;
    LiveFields fields_;
    MonitorLabels monitor_;
    QString textLine_;
    QDateTime readingTime_;
};

} // namespace pelago
