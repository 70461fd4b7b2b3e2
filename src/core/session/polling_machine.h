#pragma once

#include "link/polling_cursor.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <map>

namespace pelago {

class InstrumentState;
class LoggerLink;

// The polling step machine: after a connection it reads everything about the logger in one fixed
// sequence, and it runs the short exchanges of other subsystems (stop recording, clock setting, the
// wait after a format, …). Each tick acts on the current step unless the step is still waiting;
// a recognised reply advances the cursor, a missing one repeats the step after its wait.
class PollingMachine : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 25;
    // Entry steps
    static constexpr int kConnect = 0;
    static constexpr int kClockCorrection = 300;
    static constexpr int kStopRecording = 400;
    static constexpr int kTaskReadBack = 403;
    static constexpr int kFormatWait = 500;
    static constexpr int kSetClock = 600;
    static constexpr int kCondCoefficients = 700;

    using StepHandler = std::function<void(int step)>;

    PollingMachine(LoggerLink& link, PollingCursor& cursor, InstrumentState& instrument, QObject* parent = nullptr);

    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }
    // Steps that another subsystem runs on this machine (download, live cycle): its handler acts
    // for every step from `first` to `last`.
    void setExternalSteps(int first, int last, StepHandler handler);

    // StartPolling: enters `step` and switches the polling timer on.
    void start(int step);
    // EndPolling: the timer off, the clock check armed, the machine idle.
    void end();
    // Stops without arming the clock check (disconnect, port lost).
    void halt();
    // Switches the timer back on at the current step (the download page is shown again).
    void resume() { setActive(true); }
    void tick();

    bool isActive() const { return active_; }
    PollingCursor& cursor() { return cursor_; }

signals:
    void activeChanged(bool active);
    void ended(); // after EndPolling: the clock check follows 300 ms later
    void fileListScanRequested();
    void stopRecordingCompleted(); // the file list is read again from the page pointer

private:
    void send(const QByteArray& frame, int waitTicks);
    // Steps that repeat a command a few times and then move on without a reply.
    void sendLimited(const QByteArray& frame, int maxSends);
    void setActive(bool on);

    LoggerLink& link_;
    PollingCursor& cursor_;
    InstrumentState& instrument_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    std::map<int, std::pair<int, StepHandler>> external_; // first step -> (last step, handler)
    bool active_ = false;
};

} // namespace pelago
