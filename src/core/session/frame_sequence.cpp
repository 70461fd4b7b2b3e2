#include "frame_sequence.h"

namespace pelago {

void FrameSequence::begin(const TimedFrames& frames) {
    frames_ = frames;
    next_ = 0;
    enter(0);
    if (!frames_.isEmpty()) goTo(0, pauseTicks(frames_.first().pauseBeforeMs));
}

// A pause of n ticks: the frame goes out on the tick that ends it.
int FrameSequence::pauseTicks(int pauseMs) {
    return std::max(0, pauseMs / kPollingTickMs - 1);
}

void FrameSequence::act() {
    if (next_ >= frames_.size()) {
        end(Ending::Quiet);
        emit finished();
        return;
    }
    sendUnanswered(frames_.at(next_).frame);
    ++next_;
    const int pause = next_ < frames_.size() ? frames_.at(next_).pauseBeforeMs : 0;
    goTo(next_, pauseTicks(pause));
}

} // namespace pelago
