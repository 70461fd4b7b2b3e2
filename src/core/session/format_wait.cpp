#include "format_wait.h"

#include "link/command_set.h"

namespace pelago {

void FormatWait::act() {
    if (step() == kIdentify)
        send(command::identify(), kWaitTicks);
    else
        end(Ending::ClockCheck);
}

// Any identity answers, whether or not this build handles the logger's sensor code.
void FormatWait::react(ReplyKind kind, const QByteArray&) {
    if (step() != kIdentify || (kind != ReplyKind::Identity && kind != ReplyKind::ForeignIdentity)) return;
    goTo(kAnswered, -1);
    emit loggerAnswered();
}

} // namespace pelago
