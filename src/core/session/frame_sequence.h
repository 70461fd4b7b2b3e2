#pragma once

#include "timed_frame.h"

#include "exchange.h"

#include <QObject>

namespace pelago {

// Sends commands the logger does not answer (calibration offsets, the memory format), each after
// its pause, on the exchange runner so that they never cut into another exchange's question.
class FrameSequence : public QObject, public Exchange {
    Q_OBJECT
  public:
    explicit FrameSequence(QObject* parent = nullptr) : QObject(parent) {}

    // Enters the first frame; the caller hands the exchange to the runner.
    void begin(const TimedFrames& frames);
    // Frames sent so far.
    int sentCount() const { return next_; }

  signals:
    void finished();

  protected:
    void act() override;
    void react(ReplyKind, const QByteArray&) override {}

  private:
    static int pauseTicks(int pauseMs);

    TimedFrames frames_;
    int next_ = 0;
};

} // namespace pelago
