#pragma once

#include "session/exchange.h"

#include <QObject>
#include <functional>

namespace pelago {

// One pass of the live readings: pressure, temperature and, when the third value is the internal
// temperature, that channel, one request after the other; or, on a logger that answers it, the
// combined reading alone, whose answer arrives after the pass has already ended.
class LiveCycle : public QObject, public Exchange {
    Q_OBJECT
  public:
    static constexpr int kPressure = 420;
    static constexpr int kTemperature = 421;
    static constexpr int kThird = 422;
    static constexpr int kChannelsDone = 423;
    static constexpr int kCombined = 430;
    static constexpr int kWaitTicks = 10;

    // `readsThird` tells, at step 422, whether the third channel is wanted.
    explicit LiveCycle(std::function<bool()> readsThird, QObject* parent = nullptr)
        : QObject(parent), readsThird_(std::move(readsThird)) {}

    void begin(bool combined) { enter(combined ? kCombined : kPressure); }

  signals:
    // The channel requests are answered: the reading is complete.
    void channelsRead();
    // The combined reading was asked for; its answer comes when the logger sends it.
    void combinedRequested();

  protected:
    void act() override;
    void react(ReplyKind kind, const QByteArray& reply) override;

  private:
    std::function<bool()> readsThird_;
};

} // namespace pelago
