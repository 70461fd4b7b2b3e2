/*
 * Reads the logger and runs short command exchanges as numbered steps, one action per tick. The
 * shared cursor holds the step, its remaining wait and a retry counter. send() sets the wait, and
 * a step that is still current when the wait has run out simply acts again, so most cases only
 * send and leave the moving on to whoever handles the reply. Step numbers registered from outside
 * are looked up before the built-in ones, and a number nobody handles ends the polling.
 */
#include "polling_machine.h"

#include "link/command_set.h"
#include "link/instrument_state.h"
#include "link/logger_link.h"

namespace pelago {

namespace cmd = command;

namespace {
constexpr int kWait = 10;         // 10 waiting ticks and the acting one: 275 ms between sends
constexpr int kTextPageWait = 50; // the information blocks take longer
constexpr int kAdapterInquireTurn = 10; // of every 50 identity attempts, re-inquire the adapter...
constexpr int kAdapterConnectTurn = 15; // ...and re-connect it, in case it lost the logger
} // namespace

PollingMachine::PollingMachine(LoggerLink& link, PollingCursor& cursor, InstrumentState& instrument, QObject* parent)
    : QObject(parent), link_(link), cursor_(cursor), instrument_(instrument) {}

// Ranges are keyed by their first step, so registering the same first step again replaces the
// earlier range and its handler.
void PollingMachine::setExternalSteps(int first, int last, StepHandler handler) {
    external_[first] = {last, std::move(handler)};
}

void PollingMachine::start(int step) {
    cursor_.step = step;
    // Dropping the old wait lets the new step act on the very next tick, even if an earlier
    // command was still being waited for.
    cursor_.stepWait = 0;
    setActive(true);
}

void PollingMachine::end() {
    cursor_.step = PollingCursor::kIdleStep;
    setActive(false);
    emit ended();
}

void PollingMachine::halt() {
    cursor_.step = PollingCursor::kIdleStep;
    setActive(false);
}

void PollingMachine::setActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    emit activeChanged(on);
}

void PollingMachine::send(const QByteArray& frame, int waitTicks) {
    link_.sendFrame(frame);
    cursor_.stepWait = waitTicks;
}

void PollingMachine::sendLimited(const QByteArray& frame, int maxSends) {
    // With maxSends at 3, the first three calls send and wait; the fourth, reached when no reply
    // moved the step on, clears the counter and advances instead. The counter has to be zero when
    // the step is entered.
    if (++cursor_.retryCounter <= maxSends) {
        send(frame, kWait);
        return;
    }
    cursor_.retryCounter = 0;
    cursor_.advanceUnchecked();
}

void PollingMachine::tick() {
    if (cursor_.stepWait > 0) {
        --cursor_.stepWait;
        return;
    }
    const int step = cursor_.step;
    for (const auto& [first, entry] : external_) {
        if (step >= first && step <= entry.first) {
            entry.second(step);
            return;
        }
    }
    switch (step) {
    // Connection sequence
    case 0: {
        // The 10th and 15th of 50 turns go to the adapter. Those two set no wait, so the next tick
        // already counts on to 11 or 16 and sends an identify.
        const int turn = ++cursor_.retryCounter % 50;
        if (turn == kAdapterInquireTurn) link_.sendFrame(cmd::adapterInquire());
        else if (turn == kAdapterConnectTurn) link_.sendFrame(cmd::adapterConnect());
        else send(cmd::identify(), kWait);
        break;
    }
    case 1:
        cursor_.retryCounter = 0;
        send(cmd::wake(), kWait);
        break;
    case 2: send(cmd::readSerialNumber(), kWait); break;
    case 3: send(cmd::readHardwareVersion(), kWait); break;
    case 4: send(cmd::readFirmwareVersion(), kWait); break;
    case 5: send(cmd::readClock(), kWait); break;
    case 6: send(cmd::readWorkState(), kWait); break;
    case 7: send(cmd::readRunControl(), kWait); break;
    case 8: send(cmd::readMemorySize(), kWait); break;
    case 9: send(cmd::readInfoBlock(InfoBlock::Identifier, instrument_.lastPage()), kTextPageWait); break;
    case 10: send(cmd::readInfoBlock(InfoBlock::Note, instrument_.lastPage()), kTextPageWait); break;
    case 11: send(cmd::readInterval(), kWait); break;
    case 12: send(cmd::readTiming(), kWait); break;
    case 13: send(cmd::readWorkMode(), kWait); break;
    case 14: send(cmd::readStartTime(), kWait); break;
    case 15: send(cmd::readWorkCounter(), kWait); break;
    case 16: send(cmd::readChannels(), kWait); break;
    case 17: send(cmd::readStopTime(), kWait); break;
    case 18: send(cmd::readVar(FloatSlot::Var1), kWait); break;
    case 19:
        send(cmd::readVar(FloatSlot::Var2), kWait);
        // Gives sendLimited() in step 20 its full three attempts.
        cursor_.retryCounter = 0;
        break;
    case 20: sendLimited(cmd::readMaxPressure(), 3); break;
    case 21:
        send(cmd::readSupply(), kWait);
        cursor_.retryCounter = 0;
        break;
    case 22: sendLimited(cmd::readWorkCount(), 3); break;
    case 23:
        instrument_.setCombinedReading(false);
        sendLimited(cmd::readLive(), 5);
        break;
    case 24:
        // Step 25 has no case below, so unless an external range covers it, the tick after this
        // one ends the polling.
        emit fileListScanRequested();
        ++cursor_.step;
        break;
    // Clock correction after the user confirmed it
    case 300: send(cmd::readClock(), kWait); break;
    case 301:
        // No reply is waited for: the step moves itself on to 302, which has no case and so ends
        // the polling.
        link_.sendFrame(cmd::setClockRegisters(now_()));
        ++cursor_.step;
        break;
    // Stop recording, and the read-back after a task write
    case 400: send(cmd::identify(), kWait); break;
    case 401: send(cmd::wake(), kWait); break;
    case 402: send(cmd::stopRecording(), kWait); break;
    // At 25 ms a tick, 150 waiting ticks and the acting one leave 3775 ms before the read is
    // repeated.
    case 403: send(cmd::readWorkState(), 150); break;
    case 404: send(cmd::readWorkState(), kWait); break;
    case 405:
        // halt() and not end(), so ended() is not emitted. It also comes before the signal,
        // because a slot that starts a new polling would otherwise have its step set back to idle.
        halt();
        emit stopRecordingCompleted();
        break;
    // Waiting for the logger after a format
    case 500: send(cmd::identify(), kWait); break;
    // Direct clock setting, then read it back
    case 600: send(cmd::setClock(now_()), kWait); break;
    case 601: send(cmd::readClock(), kWait); break;
    case 700: send(cmd::readCondCoefficients(), kWait); break;
    default: end(); break;
    }
}

} // namespace pelago
