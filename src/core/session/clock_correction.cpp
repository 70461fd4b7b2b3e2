/*
 * Repeats the clock write until it is acknowledged, then starts the read-back exchange on the same
 * runner.
 */
#include "clock_correction.h"

#include "exchange_runner.h"
#include "link/command_set.h"

namespace pelago {

void ClockCorrection::start() {
    begin(kWriteClock);
    runner_.start(*this);
}

void ClockCorrection::carryOut() {
    if (step() == kWriteClock) {
        // The frame is built anew for each repetition, so it carries the time of that sending.
        send(command::setClock(now_()), 0);
        return;
    }
    end(Ending::Quiet);
    readBack_.beginCorrection();
    runner_.start(readBack_);
}

void ClockCorrection::react(ReplyKind kind, const QByteArray&) {
    if (step() == kWriteClock && kind == ReplyKind::WriteParamAck) acknowledged(kReadBack);
}

} // namespace pelago
