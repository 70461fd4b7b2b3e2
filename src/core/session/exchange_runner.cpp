/*
 * Runs queued exchanges one after another from a single timer. Ticks and replies go to the current
 * exchange; settle() then retires it if it has ended and starts the next, unless an unanswered
 * command still holds the line. While a lease exists, new exchanges are refused and frames from
 * exchanges are dropped. The queue holds plain pointers, so an exchange must stay alive while it
 * is queued or running.
 */
#include "exchange_runner.h"

#include "link/logger_link.h"
#include "link/transport.h"

namespace pelago {

ExchangeRunner::ExchangeRunner(LoggerLink& link, Transport& transport, QObject* parent)
    : QObject(parent), link_(link), transport_(transport), lineBaud_(transport.baudRate()) {
    timer_.setInterval(Exchange::kPollingTickMs);
    connect(&timer_, &QTimer::timeout, this, &ExchangeRunner::tick);
    connect(&transport_, &Transport::allBytesWritten, this, [this] {
        if (lease_) emit lease_->allBytesWritten();
    });
}

ExchangeRunner::~ExchangeRunner() {
    // The lease may outlive the runner; without this pointer its calls return false or do nothing.
    if (lease_) lease_->runner_ = nullptr;
}

bool ExchangeRunner::start(Exchange& exchange) {
    exchange.runner_ = this;
    if (lease_) {
        exchange.stop();
        return false;
    }
    if (current_ == &exchange) return true;
    // Starting an exchange that is already queued moves it to the back instead of listing it
    // twice.
    queue_.removeAll(&exchange);
    queue_.append(&exchange);
    startNext();
    updateTimer();
    return true;
}

void ExchangeRunner::halt() {
    if (current_) {
        holdLineFor(*current_);
        current_->stop();
        current_ = nullptr;
    }
    for (Exchange* queued : std::as_const(queue_))
        queued->stop();
    queue_.clear();
    // While the line is lent its speed belongs to the lease holder; takeBack() restores it later.
    if (!lease_) restoreLineBaud();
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
    // Ten ticks without bytes free the line, 250 ms at the polling rate. With nothing running or
    // queued the timer is off and the count pauses, so the next exchange waits out the rest.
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

void ExchangeRunner::write(const Exchange& from, const QByteArray& frame) {
    // An exchange that is still queued or already retired cannot reach the line.
    if (&from != current_ || lease_) return;
    link_.recordSent(frame);
    if (transport_.isOpen()) transport_.write(frame);
}

void ExchangeRunner::setBaudRate(const Exchange& from, int baud) {
    if (&from == current_ && !lease_) transport_.setBaudRate(baud);
}

void ExchangeRunner::restoreLineBaud() {
    if (transport_.baudRate() != lineBaud_) transport_.setBaudRate(lineBaud_);
}

QString ExchangeRunner::openError() const {
    return transport_.openError();
}

bool ExchangeRunner::openDenied() const {
    return transport_.openDenied();
}

bool ExchangeRunner::openPort(const QString& port, int baud) {
    reset();
    lineBaud_ = baud;
    transport_.setBaudRate(baud);
    const bool opened = transport_.open(port);
    emit lineReset();
    return opened;
}

void ExchangeRunner::closePort() {
    reset();
    transport_.close();
    if (lease_) emit lease_->lineLost();
    emit lineReset();
}

const QByteArray& ExchangeRunner::lastCommand() const {
    return link_.lastCommand();
}

bool ExchangeRunner::isPortOpen() const {
    return transport_.isOpen();
}

QString ExchangeRunner::portName() const {
    return transport_.portName();
}

int ExchangeRunner::baudRate() const {
    return transport_.baudRate();
}

std::unique_ptr<LineLease> ExchangeRunner::lend() {
    if (lease_) return nullptr;
    // Done before lease_ is set, because halt() restores the line's speed only while the line is
    // not lent.
    reset();
    std::unique_ptr<LineLease> lease(new LineLease(*this));
    lease_ = lease.get();
    emit lentChanged(true);
    return lease;
}

bool ExchangeRunner::deliverToLease(const QByteArray& chunk) {
    if (!lease_) return false;
    emit lease_->chunkReceived(chunk);
    return true;
}

bool ExchangeRunner::writeLent(const QByteArray& bytes) {
    return transport_.isOpen() && transport_.write(bytes);
}

bool ExchangeRunner::setLentBaudRate(int baud) {
    return transport_.setBaudRate(baud);
}

void ExchangeRunner::takeBack(LineLease& lease) {
    if (lease_ != &lease) return;
    // Cleared before the signals, so that a slot may start an exchange or lend the line again at
    // once.
    lease_ = nullptr;
    lineHeld_ = false;
    restoreLineBaud();
    emit lineReset();
    emit lentChanged(false);
    updateTimer();
}

// After every event: a finished exchange gives way to the next one when the line allows it.
void ExchangeRunner::settle() {
    if (current_ && !current_->isRunning()) {
        Exchange* done = current_;
        // Cleared before ended() goes out, so that a slot can start another exchange; startNext()
        // below then leaves that one running.
        current_ = nullptr;
        holdLineFor(*done);
        restoreLineBaud();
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
                // It ended in its very first act and is retired like any other; the nested call
                // also starts the next one.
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
    // The last exchange may have set its own tick length, but a held line is counted at the
    // polling rate.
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
