#pragma once

#include "link/reply_matcher.h"
#include "link/reply_use.h"

#include <QByteArray>

namespace pelago {

class ExchangeRunner;

// One protocol exchange with the logger: a step machine that owns its steps, its waits and its
// retries. The runner ticks it and hands it the typed replies; a step waits `n` ticks after its
// command, counted from the last byte received for it, and acts again when no reply moved it on.
class Exchange {
  public:
    static constexpr int kPollingTickMs = 25;

    // How the exchange ended: with the clock check after it (the polling's end), or quietly.
    enum class Ending { ClockCheck, Quiet };

    virtual ~Exchange() = default;
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // One timer tick: counts the wait down, or carries out the current step when it has run out.
    void onTick();
    // Bytes arrived for the command on the line: its wait starts again from now.
    void onBytesArrived();
    // A typed reply. Any reply answers the command on the line.
    void onReply(ReplyKind kind, const QByteArray& reply);
    virtual ReplyUse replyUse(ReplyKind) const { return ReplyUse::Apply; }
    virtual int tickMs() const { return kPollingTickMs; }
    // The first step acts as soon as the runner takes the exchange, not on the next tick.
    virtual bool actsAtOnce() const { return false; }
    // Stops from outside (disconnect, a lost port): no clock check follows.
    void stop() { end(Ending::Quiet); }

    bool isRunning() const { return running_; }
    Ending ending() const { return ending_; }
    int step() const { return step_; }
    int waitTicks() const { return wait_; }
    // The last command sent is still unanswered.
    bool awaitsReply() const { return awaitsReply_; }

  protected:
    Exchange() = default;

    // Carries out the current step.
    virtual void act() = 0;
    // Reacts to a reply (the instrument state is already updated).
    virtual void react(ReplyKind kind, const QByteArray& reply) = 0;

    void enter(int step);
    // Sends `frame` and waits `waitTicks` ticks for its reply before the step acts again.
    void send(const QByteArray& frame, int waitTicks);
    // Sends a command without waiting for an answer (adapter commands).
    void sendUnanswered(const QByteArray& frame);
    // The answer came by another way than a typed reply (a high-speed block): the line is free.
    void replied() { awaitsReply_ = false; }
    // Changes the line's speed (the high-speed download's block baud).
    void setLineBaud(int baud);
    // The reply arrived: the next step acts on the next tick.
    void advance() {
        ++step_;
        wait_ = -1;
    }
    void goTo(int step, int waitTicks = 0) {
        step_ = step;
        wait_ = waitTicks;
    }
    // Acts on the current step at once (the next request goes out without waiting for a tick).
    void actNow() {
        wait_ = 0;
        onTick();
    }
    void end(Ending ending);

    // The command that went out last, whoever sent it (empty before the runner took this exchange).
    const QByteArray& lastCommand() const;

  private:
    friend class ExchangeRunner;

    // The runner that took this exchange: its frames go out through it, and only while it runs it.
    ExchangeRunner* runner_ = nullptr;
    int step_ = 0;
    int wait_ = 0;
    int fullWait_ = 0;
    bool running_ = false;
    bool awaitsReply_ = false;
    Ending ending_ = Ending::Quiet;
};

} // namespace pelago
