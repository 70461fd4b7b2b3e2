#pragma once

#include "exchange.h"

#include <QList>
#include <QObject>
#include <QTimer>

namespace pelago {

// Runs the protocol exchanges one at a time on one timer. A started exchange waits behind the one
// running, and after it until the line is free: the last command of the exchange before it has
// been answered or its wait has run out. So the line never carries two questions at once.
class ExchangeRunner : public QObject {
    Q_OBJECT
  public:
    // An unanswered last command holds the line this many ticks after its last byte.
    static constexpr int kLineWaitTicks = 10;

    explicit ExchangeRunner(QObject* parent = nullptr);

    // Queues `exchange`, already entered at its first step; it starts as soon as the line is free.
    void start(Exchange& exchange);
    // Stops the running and the queued exchanges; no clock check follows.
    void halt();
    // Also forgets an unanswered command (the port was closed or opened anew).
    void reset();
    // Switches the timer back on for the running exchange.
    void resume();
    void tick();

    void onReply(ReplyKind kind, const QByteArray& reply);
    void onBytesArrived();
    ReplyUse replyUse(ReplyKind kind) const { return current_ ? current_->replyUse(kind) : ReplyUse::Apply; }

    Exchange* current() const { return current_; }
    bool isActive() const { return current_ || !queue_.isEmpty(); }
    bool isRunning(const Exchange& exchange) const {
        return current_ == &exchange || queue_.contains(&exchange);
    }
    bool lineHeld() const { return lineHeld_; }
    QTimer& timer() { return timer_; }

  signals:
    void activeChanged(bool active);
    // An exchange ended the way the polling ends: the clock check follows.
    void ended();

  private:
    void settle();
    void startNext();
    void holdLineFor(const Exchange& exchange);
    void updateTimer();

    QTimer timer_;
    Exchange* current_ = nullptr;
    QList<Exchange*> queue_;
    bool lineHeld_ = false;
    int quietTicks_ = 0;
    bool active_ = false;
};

} // namespace pelago
