/*
 * Repeats no step of its own accord: the matching reply moves the step past kRead, and the next
 * act() then ends the exchange.
 */
#include "cond_coefficients_read.h"

#include "link/command_set.h"

namespace pelago {

void CondCoefficientsRead::act() {
    if (step() == kRead)
        send(command::readCondCoefficients(), kWaitTicks);
    else
        end(Ending::ClockCheck);
}

void CondCoefficientsRead::react(ReplyKind kind, const QByteArray&) {
    if (step() == kRead && kind == ReplyKind::CondCoefficients) advance();
}

} // namespace pelago
