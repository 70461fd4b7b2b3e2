/*
 * Steps through two short runs that share one switch: 300 and 301 for a confirmed correction, 600
 * and 601 for setting the clock directly. react() moves on when the reply fits the step.
 */
#include "clock_setting.h"

#include "link/command_set.h"

namespace pelago {

void ClockSetting::act() {
    switch (step()) {
    case kReadBeforeRegisters:
        send(command::readClock(), kWaitTicks);
        break;
    case kSetRegisters:
        sendUnanswered(command::setClockRegisters(now_()));
        // This frame has no reply to wait for, so the step moves on here; 302 has no case and ends
        // the exchange.
        goTo(kSetRegisters + 1);
        break;
    case kSetClock:
        send(command::setClock(now_()), kWaitTicks);
        break;
    case kReadBack:
        send(command::readClock(), kWaitTicks);
        break;
    default:
        end(Ending::ClockCheck);
        break;
    }
}

void ClockSetting::react(ReplyKind kind, const QByteArray&) {
    const bool done = ((step() == kReadBeforeRegisters || step() == kReadBack) && kind == ReplyKind::Clock) ||
                      (step() == kSetClock && kind == ReplyKind::WriteParamAck);
    if (done) advance();
}

} // namespace pelago
