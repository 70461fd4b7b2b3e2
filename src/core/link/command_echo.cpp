/*
 * Searches received bytes for the sent command, wherever it sits in them, to set its echo aside;
 * keeps no state.
 */
#include "command_echo.h"

namespace pelago {

QByteArray dropEcho(QByteArray reply, const QByteArray& command) {
    if (!command.isEmpty() && reply.contains(command)) reply.remove(0, command.size());
    return reply;
}

bool isFastRequestEcho(const QByteArray& chunk, const QByteArray& command) {
    return chunk.size() >= 6 && chunk.size() <= 9 && chunk.contains(command);
}

} // namespace pelago
