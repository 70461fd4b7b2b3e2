#include "hand_over_code.h"

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace pelago {

bool HandOverCode::processLives(qint64 processId) {
    if (processId <= 0 || processId > 0x7fffffff) return false;
    // Signal 0 checks existence only; EPERM means it exists under another user.
    return ::kill(pid_t(processId), 0) == 0 || errno == EPERM;
}

} // namespace pelago
