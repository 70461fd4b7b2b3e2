/*
 * Gives queued exchanges their turns on one line. tick() and onReply() pass the event to the
 * current exchange and then call settle(), which retires it once it has stopped and lets
 * startNext() take the next. A last command still awaiting its reply holds the line, and while it
 * is held nothing new is taken from the queue.
 */
#include "exchange_runner.h"

namespace pelago {

ExchangeRunner::ExchangeRunner(QObject* parent) : QObject(parent) {
    timer_.setInterval(Exchange::kPollingTickMs);
    connect(&timer_, &QTimer::timeout, this, &ExchangeRunner::tick);
}

void ExchangeRunner::start(Exchange& exchange) {
    if (current_ == &exchange) return;
    queue_.removeAll(&exchange);
    queue_.append(&exchange);
    startNext();
    updateTimer();
}

void ExchangeRunner::halt() {
    if (current_) {
        // The hold survives a halt, because the logger may still answer the last command; reset()
        // drops it.
        holdLineFor(*current_);
        current_->stop();
        current_ = nullptr;
    }
    for (Exchange* queued : std::as_const(queue_))
        queued->stop();
    queue_.clear();
    updateTimer();
}

void ExchangeRunner::reset() {
    halt();
    lineHeld_ = false;
}

void ExchangeRunner::resume() {
    updateTimer();
}

void ExchangeRunner::tick() {
    // The tenth tick without bytes frees the line, and settle() can start the next exchange in
    // that same tick.
    if (lineHeld_ && ++quietTicks_ >= kLineWaitTicks) lineHeld_ = false;
    if (current_) current_->onTick();
    settle();
}

void ExchangeRunner::onReply(ReplyKind kind, const QByteArray& reply) {
    lineHeld_ = false;
    if (current_) current_->onReply(kind, reply);
    settle();
}

void ExchangeRunner::onBytesArrived() {
    quietTicks_ = 0;
    if (current_) current_->onBytesArrived();
}

// After every event: a finished exchange gives way to the next one when the line allows it.
void ExchangeRunner::settle() {
    if (current_ && !current_->isRunning()) {
        Exchange* done = current_;
        // Cleared before ended() goes out, so a slot may start the same exchange again without
        // start() taking it for the current one.
        current_ = nullptr;
        holdLineFor(*done);
        if (done->ending() == Exchange::Ending::ClockCheck) emit ended();
    }
    startNext();
    updateTimer();
}

void ExchangeRunner::startNext() {
    while (!current_ && !lineHeld_ && !queue_.isEmpty()) {
        Exchange* next = queue_.takeFirst();
        if (!next->isRunning()) continue;
        current_ = next;
        timer_.setInterval(next->tickMs());
        if (next->actsAtOnce()) {
            next->onTick();
            if (!next->isRunning()) {
                settle();
                return;
            }
        }
    }
}

void ExchangeRunner::holdLineFor(const Exchange& exchange) {
    if (!exchange.awaitsReply()) return;
    lineHeld_ = true;
    quietTicks_ = 0;
}

void ExchangeRunner::updateTimer() {
    if (!current_) timer_.setInterval(Exchange::kPollingTickMs);
    const bool on = isActive();
    if (on && !timer_.isActive()) timer_.start();
    if (!on) timer_.stop();
    if (on != active_) {
        active_ = on;
        emit activeChanged(on);
    }
}

} // namespace pelago
