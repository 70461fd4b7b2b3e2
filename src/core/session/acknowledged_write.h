#pragma once

#include "exchange.h"

namespace pelago {

// An exchange of writes the logger acknowledges one by one. A step's frame goes out again every
// sixth 80 ms tick until the acknowledgement arrives, and the next step then acts on the very
// next tick. A step left unacknowledged for 20 s gives up, so a silent logger never holds the
// line for ever.
class AcknowledgedWrite : public Exchange {
  public:
    static constexpr int kTickMs = 80;
    static constexpr int kRepeatTicks = 5; // the tick counter passes this before the step acts again
    static constexpr int kActNow = 100;
    static constexpr int kGiveUpTicks = 20000 / kTickMs;

    int tickMs() const override { return kTickMs; }

  protected:
    using Exchange::Exchange;

    // Enters `step` with a fresh repetition count; the step acts on the next tick.
    void begin(int step);
    // The current step was acknowledged: `nextStep` acts on the next tick.
    void acknowledged(int nextStep);
    // Carries out the current step (sends its frame with send(frame, 0), or moves on).
    virtual void carryOut() = 0;
    // No acknowledgement came for kGiveUpTicks ticks.
    virtual void giveUp() = 0;

  private:
    void act() final;

    int tickCounter_ = kActNow;
    int silentTicks_ = 0;
};

} // namespace pelago
