#pragma once

#include "link/register_map.h"
#include "session/exchange.h"

namespace pelago {

// Asks the logger once for one live value (FA 49 channel). The reply goes to the instrument side
// like any live reading; a logger that stays silent is not asked again: the next request comes
// with the next second.
class LiveValueRequest : public Exchange {
  public:
    static constexpr int kAsk = 1;
    static constexpr int kDone = 2;
    static constexpr int kWaitTicks = 10;

    LiveValueRequest() = default;

    void begin(LiveChannel channel);
    LiveChannel channel() const { return channel_; }

  protected:
    void act() override;
    void react(ReplyKind kind, const QByteArray& reply) override;

  private:
    LiveChannel channel_ = LiveChannel::Pressure;
};

} // namespace pelago
