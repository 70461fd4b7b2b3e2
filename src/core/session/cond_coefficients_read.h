#pragma once

#include "exchange.h"

#include <QObject>

namespace pelago {

// Reads the six conductivity calibration coefficients from the logger's registers.
class CondCoefficientsRead : public Exchange {
  public:
    static constexpr int kRead = 700;
    static constexpr int kWaitTicks = 10;

    CondCoefficientsRead() = default;

    void begin() { enter(kRead); }

  protected:
    void act() override;
    void react(ReplyKind kind, const QByteArray& reply) override;
};

} // namespace pelago
