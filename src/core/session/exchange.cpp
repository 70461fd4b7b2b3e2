/*
 * Drives a step machine from timer ticks: a tick either counts the wait down or runs the current
 * step, so a step that no reply moved on sends its command again.
 */
#include "exchange.h"

#include "link/logger_link.h"

namespace pelago {

void Exchange::onTick() {
    if (!running_) return;
    if (wait_ > 0) {
        --wait_;
        return;
    }
    act();
}

void Exchange::onBytesArrived() {
    // Only a wait still counting is refilled, so bytes arriving after it ran out do not postpone
    // the repeat.
    if (running_ && wait_ > 0) wait_ = fullWait_;
}

void Exchange::onReply(ReplyKind kind, const QByteArray& reply) {
    awaitsReply_ = false;
    if (running_) react(kind, reply);
}

void Exchange::enter(int step) {
    step_ = step;
    wait_ = 0;
    fullWait_ = 0;
    retryCounter_ = 0;
    running_ = true;
}

void Exchange::send(const QByteArray& frame, int waitTicks) {
    link_.sendFrame(frame);
    awaitsReply_ = true;
    wait_ = fullWait_ = waitTicks;
}

void Exchange::sendUnanswered(const QByteArray& frame) {
    link_.sendFrame(frame);
}

void Exchange::end(Ending ending) {
    if (!running_) return;
    running_ = false;
    ending_ = ending;
}

} // namespace pelago
