/*
 * Works as a step machine: act() sends the command that belongs to the current step, and react()
 * moves on once the kind of reply that step waits for has come in. The final step sends nothing;
 * it ends the exchange and then emits completed().
 */
#include "stop_recording.h"

#include "link/command_set.h"

namespace pelago {

void StopRecording::act() {
    switch (step()) {
    case kIdentify:
        send(command::identify(), kWaitTicks);
        break;
    case kWake:
        send(command::wake(), kWaitTicks);
        break;
    case kStop:
        send(command::stopRecording(), kWaitTicks);
        break;
    case kReadBack:
        send(command::readWorkState(), kReadBackWaitTicks);
        break;
    case kQuietReadBack:
        send(command::readWorkState(), kWaitTicks);
        break;
    case kDone:
        end(Ending::Quiet);
        emit completed();
        break;
    default:
        end(Ending::ClockCheck);
        break;
    }
}

void StopRecording::react(ReplyKind kind, const QByteArray&) {
    const ReplyKind expected = step() == kIdentify ? ReplyKind::Identity
                               : step() == kWake   ? ReplyKind::Wake
                               : step() == kStop   ? ReplyKind::WriteParamAck
                                                   : ReplyKind::WorkState;
    // A reply of another kind leaves the step alone: at kStop a WorkState is ignored and the
    // WriteParamAck is still awaited.
    if (step() < kDone && kind == expected) advance();
}

} // namespace pelago
