#pragma once

#include <QByteArray>

// Half-duplex cables and radio adapters hand each command back in front of its reply. These are
// the one place that tells the echo apart from the reply.
namespace pelago {

// `reply` without the echo of `command`: when the command's bytes appear in the reply, as many
// bytes as the command has are dropped from its front.
QByteArray dropEcho(QByteArray reply, const QByteArray& command);

// A chunk of 6 to 9 bytes that holds `command` is the echo of a high-speed block request, not
// block data.
bool isFastRequestEcho(const QByteArray& chunk, const QByteArray& command);

} // namespace pelago
