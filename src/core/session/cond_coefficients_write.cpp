/*
 * Repeats one prepared frame until the logger's acknowledgement moves the step to kDone, and
 * reports the outcome through finished(). Success, giving up and a stop from outside all pass
 * through conclude().
 */
#include "cond_coefficients_write.h"

#include "exchange_runner.h"

namespace pelago {

CondCoefficientsWrite::CondCoefficientsWrite(ExchangeRunner& runner) : runner_(runner) {
    // Stopped from outside (a disconnect, a lost port): the write was not acknowledged.
    connect(&runner_, &ExchangeRunner::activeChanged, this, [this](bool active) {
        if (!active && writing_ && !isRunning()) conclude(false);
    });
}

void CondCoefficientsWrite::start(const QByteArray& frame) {
    frame_ = frame;
    writing_ = true;
    begin(kWrite);
    runner_.start(*this);
}

void CondCoefficientsWrite::carryOut() {
    if (step() == kWrite)
        send(frame_, 0);
    else
        conclude(true);
}

void CondCoefficientsWrite::react(ReplyKind kind, const QByteArray&) {
    if (step() == kWrite && kind == ReplyKind::CondCoefficientsWritten) acknowledged(kDone);
}

void CondCoefficientsWrite::conclude(bool acknowledged) {
    // Cleared before end(), so that the activeChanged(false) sent when the runner goes idle does
    // not report a second, failed outcome.
    writing_ = false;
    end(Ending::ClockCheck);
    emit finished(acknowledged);
}

} // namespace pelago
