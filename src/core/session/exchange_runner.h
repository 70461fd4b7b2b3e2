#pragma once

#include "exchange.h"
#include "line_lease.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>

namespace pelago {

class LoggerLink;
class Transport;

// The one door to the line. Runs the protocol exchanges one at a time on one timer, and is the only
// code that writes to the transport, changes its speed, opens or closes it. A started exchange waits
// behind the one running, and after it until the line is free: the last command of the exchange
// before it has been answered or its wait has run out. So the line never carries two questions at
// once. Work that must own the line for a while borrows it with lend(); nothing else runs meanwhile.
class ExchangeRunner : public QObject {
    Q_OBJECT
  public:
    // An unanswered last command holds the line this many ticks after its last byte.
    static constexpr int kLineWaitTicks = 10;

    ExchangeRunner(LoggerLink& link, Transport& transport, QObject* parent = nullptr);
    ~ExchangeRunner() override;

    // Queues `exchange`, already entered at its first step; it starts as soon as the line is free.
    // While the line is lent the exchange is refused: it ends quietly and false is returned.
    bool start(Exchange& exchange);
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
    const QByteArray& lastCommand() const;
    QTimer& timer() { return timer_; }

    // The port. Opening or closing it ends every exchange and voids half-received replies.
    bool openPort(const QString& port, int baud);
    void closePort();
    bool isPortOpen() const;
    QString portName() const;
    int baudRate() const;
    // Why the last openPort() failed, and whether for lack of permission.
    QString openError() const;
    bool openDenied() const;

    // Lends the whole line: every exchange stops and none starts until the lease is given back.
    // Null while the line is lent already.
    std::unique_ptr<LineLease> lend();
    bool isLent() const { return lease_ != nullptr; }
    // Hands a received chunk to the lease holder; false when the line is not lent.
    bool deliverToLease(const QByteArray& chunk);

  signals:
    void activeChanged(bool active);
    // An exchange ended the way the polling ends: the clock check follows.
    void ended();
    void lentChanged(bool lent);
    // The port was opened or closed: what was half received belongs to no reply.
    void lineReset();

  private:
    friend class Exchange;
    friend class LineLease;

    // Only the running exchange puts frames on the line.
    void write(const Exchange& from, const QByteArray& frame);
    void setBaudRate(const Exchange& from, int baud);
    bool writeLent(const QByteArray& bytes);
    bool setLentBaudRate(int baud);
    void takeBack(LineLease& lease);
    // An exchange that changed the line's speed leaves it at the speed it was opened with.
    void restoreLineBaud();

    void settle();
    void startNext();
    void holdLineFor(const Exchange& exchange);
    void updateTimer();

    LoggerLink& link_;
    Transport& transport_;
    QTimer timer_;
    Exchange* current_ = nullptr;
    QList<Exchange*> queue_;
    LineLease* lease_ = nullptr;
    int lineBaud_;
    bool lineHeld_ = false;
    int quietTicks_ = 0;
    bool active_ = false;
};

} // namespace pelago
