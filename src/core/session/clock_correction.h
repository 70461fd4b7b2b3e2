#pragma once

#include "acknowledged_write.h"
#include "clock_setting.h"

#include <QDateTime>
#include <functional>

namespace pelago {

class ExchangeRunner;

// The clock correction the user confirmed: writes the PC's time into the logger's clock until the
// logger acknowledges it, then hands over to the clock setting's read-back, which also sets the
// clock registers.
class ClockCorrection : public AcknowledgedWrite {
  public:
    static constexpr int kWriteClock = 500;
    static constexpr int kReadBack = 501;

    ClockCorrection(ExchangeRunner& runner, ClockSetting& readBack) : runner_(runner), readBack_(readBack) {}

    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }
    void start();

  protected:
    void carryOut() override;
    void giveUp() override { end(Ending::ClockCheck); }
    void react(ReplyKind kind, const QByteArray& reply) override;

  private:
    ExchangeRunner& runner_;
    ClockSetting& readBack_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
};

} // namespace pelago
