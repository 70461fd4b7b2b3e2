#pragma once

namespace pelago {

// Where the polling machine stands: its step, the ticks still to wait, and the retry count of the
// current step. The machine owns it; replies move it forward.
class PollingCursor {
public:
    static constexpr int kIdleStep = 10000;
    // Replies advance only the machine's own exchanges; steps from here on are driven elsewhere.
    static constexpr int kReplyAdvanceLimit = 1000;

    int step = kIdleStep;
    int stepWait = 0;    // ticks to wait before the step acts again; -1 or 0: act on the next tick
    int retryCounter = 0;

    bool isIdle() const { return step >= kIdleStep; }

    // A recognised reply: the next step acts on the next tick, unless the machine is beyond its
    // reply-driven range (idle, or an exchange that counts replies itself).
    void advance() {
        if (step < kReplyAdvanceLimit) {
            ++step;
            stepWait = -1;
        }
    }
    // The same without the range check (the text-page, maximum-pressure and work-count replies).
    void advanceUnchecked() {
        ++step;
        stepWait = -1;
    }
};

} // namespace pelago
