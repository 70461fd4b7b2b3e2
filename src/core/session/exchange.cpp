/*
 * Counts down the wait of the current step, lets act() run when it is over and passes replies to
 * react(); frames leave through the runner that took the exchange.
 */
#include "exchange.h"

#include "exchange_runner.h"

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
    // A wait of 0 or -1 is left alone, so late bytes cannot delay a step that advance() has made
    // due.
    if (running_ && wait_ > 0) wait_ = fullWait_;
}

void Exchange::onReply(ReplyKind kind, const QByteArray& reply) {
    // Cleared before react(), which may send the next command and set it again.
    awaitsReply_ = false;
    if (running_) react(kind, reply);
}

void Exchange::enter(int step) {
    step_ = step;
    wait_ = 0;
    fullWait_ = 0;
    running_ = true;
}

const QByteArray& Exchange::lastCommand() const {
    static const QByteArray none;
    return runner_ ? runner_->lastCommand() : none;
}

void Exchange::send(const QByteArray& frame, int waitTicks) {
    if (runner_) runner_->write(*this, frame);
    awaitsReply_ = true;
    wait_ = fullWait_ = waitTicks;
}

void Exchange::sendUnanswered(const QByteArray& frame) {
    if (runner_) runner_->write(*this, frame);
}

void Exchange::setLineBaud(int baud) {
    if (runner_) runner_->setBaudRate(*this, baud);
}

void Exchange::end(Ending ending) {
    if (!running_) return;
    running_ = false;
    ending_ = ending;
}

} // namespace pelago
