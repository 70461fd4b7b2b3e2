#pragma once

#include "exchange.h"

#include <QObject>

namespace pelago {

// Stops the logger's recording (wake it, write run control 02, read the work state back twice),
// then asks for the file list to be read again. The read-back alone (from 403) follows a task write.
class StopRecording : public QObject, public Exchange {
    Q_OBJECT
  public:
    static constexpr int kIdentify = 400;
    static constexpr int kWake = 401;
    static constexpr int kStop = 402;
    static constexpr int kReadBack = 403;
    static constexpr int kQuietReadBack = 404; // the second read: no log line
    static constexpr int kDone = 405;
    static constexpr int kWaitTicks = 10;
    static constexpr int kReadBackWaitTicks = 150;

    explicit StopRecording(QObject* parent = nullptr) : QObject(parent) {}

    void begin() { enter(kIdentify); }
    void beginReadBack() { enter(kReadBack); }

    ReplyUse replyUse(ReplyKind kind) const override {
        return kind == ReplyKind::WorkState && step() == kQuietReadBack ? ReplyUse::ApplyQuietly
                                                                        : ReplyUse::Apply;
    }

  signals:
    // The logger is read again from its page pointer.
    void completed();

  protected:
    void act() override;
    void react(ReplyKind kind, const QByteArray& reply) override;
};

} // namespace pelago
