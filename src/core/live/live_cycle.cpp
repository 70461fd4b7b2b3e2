#include "live_cycle.h"

#include "link/command_set.h"

namespace pelago {

void LiveCycle::act() {
    switch (step()) {
    case kPressure:
        send(command::readLiveChannel(LiveChannel::Pressure), kWaitTicks);
        break;
    case kTemperature:
        send(command::readLiveChannel(LiveChannel::Temperature), kWaitTicks);
        break;
    case kThird:
        if (readsThird_()) {
            send(command::readLiveChannel(LiveChannel::Third), kWaitTicks);
            break;
        }
        goTo(kChannelsDone);
        [[fallthrough]];
    case kChannelsDone:
        end(Ending::ClockCheck);
        emit channelsRead();
        break;
    case kCombined:
        // Not waited for: the reply is applied whenever it comes, and the runner keeps the line
        // for it before the next exchange speaks.
        send(command::readLive(), kWaitTicks);
        end(Ending::ClockCheck);
        emit combinedRequested();
        break;
    default:
        end(Ending::ClockCheck);
        break;
    }
}

void LiveCycle::react(ReplyKind kind, const QByteArray&) {
    const bool expected = (step() == kPressure && kind == ReplyKind::LivePressure) ||
                          (step() == kTemperature && kind == ReplyKind::LiveTemperature) ||
                          (step() == kThird && kind == ReplyKind::LiveThird);
    if (expected) advance();
}

} // namespace pelago
