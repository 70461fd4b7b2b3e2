#pragma once

#include "exchange.h"

#include <QDateTime>
#include <functional>

namespace pelago {

// Writes the PC's time into the logger's clock and reads it back. Two ways in: set it directly
// (a double-click on the clock field), or the correction the user confirmed, which has already
// sent the new time and now reads the clock and sets the clock registers as well.
class ClockSetting : public Exchange {
  public:
    static constexpr int kReadBeforeRegisters = 300;
    static constexpr int kSetRegisters = 301;
    static constexpr int kSetClock = 600;
    static constexpr int kReadBack = 601;
    static constexpr int kWaitTicks = 10;

    ClockSetting() = default;

    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }
    void beginSetNow() { enter(kSetClock); }
    void beginCorrection() { enter(kReadBeforeRegisters); }

  protected:
    void act() override;
    void react(ReplyKind kind, const QByteArray& reply) override;

  private:
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
};

} // namespace pelago
