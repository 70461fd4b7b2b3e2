#pragma once

#include "exchange.h"

namespace pelago {

// A frame that goes out on its own (a probe of the search, the adapter's goodbye, a clock read-back):
// one step that sends it as soon as the line is free. An answered frame holds the line until its
// reply or the line's wait; whoever wants the reply takes it from the reply reception.
class SingleFrame : public Exchange {
  public:
    enum class Answer { Awaited, None };

    SingleFrame() = default;

    // Enters the step; the caller hands the exchange to the runner.
    void begin(const QByteArray& frame, Answer answer) {
        frame_ = frame;
        answer_ = answer;
        enter(0);
    }
    bool actsAtOnce() const override { return true; }

  protected:
    void act() override {
        if (answer_ == Answer::Awaited)
            send(frame_, 0);
        else
            sendUnanswered(frame_);
        end(Ending::Quiet);
    }
    void react(ReplyKind, const QByteArray&) override {}

  private:
    QByteArray frame_;
    Answer answer_ = Answer::Awaited;
};

} // namespace pelago
