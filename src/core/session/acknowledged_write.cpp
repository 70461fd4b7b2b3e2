#include "acknowledged_write.h"

namespace pelago {

void AcknowledgedWrite::begin(int step) {
    enter(step);
    tickCounter_ = kActNow;
    silentTicks_ = 0;
}

void AcknowledgedWrite::acknowledged(int nextStep) {
    goTo(nextStep);
    tickCounter_ = kActNow;
    silentTicks_ = 0;
}

// Every tick comes here (steps send without a wait of their own).
void AcknowledgedWrite::act() {
    if (++silentTicks_ > kGiveUpTicks) {
        giveUp();
        return;
    }
    if (tickCounter_ < kRepeatTicks) {
        ++tickCounter_;
        return;
    }
    tickCounter_ = 0;
    carryOut();
}

} // namespace pelago
