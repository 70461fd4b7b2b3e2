/*
 * Asks the logger for one live value and ends quietly on the first live reply or, failing that,
 * once the wait has run out.
 */
#include "live_value_request.h"

#include "link/command_set.h"

namespace pelago {

void LiveValueRequest::begin(LiveChannel channel) {
    channel_ = channel;
    enter(kAsk);
}

void LiveValueRequest::act() {
    if (step() == kAsk) {
        send(command::readLiveChannel(channel_), kWaitTicks);
        goTo(kDone, kWaitTicks);
    } else {
        end(Ending::Quiet);
    }
}

void LiveValueRequest::react(ReplyKind kind, const QByteArray&) {
    // Each of these kinds ends the request, whether or not it matches the channel asked for; the
    // value itself is not taken here.
    const bool live = kind == ReplyKind::LivePressure || kind == ReplyKind::LivePressureNoHistory ||
                      kind == ReplyKind::LiveTemperature || kind == ReplyKind::LiveThird;
    if (live) end(Ending::Quiet);
}

} // namespace pelago
