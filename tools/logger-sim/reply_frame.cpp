/*
 * Adds and checks the CRC-16 at the end of frames, in either byte order. A CRC of 0x1234 goes out
 * as 12 34 in the logger's own frames and as 34 12 in register frames.
 */
#include "reply_frame.h"

#include "common/crc16.h"

namespace pelago::sim {

QByteArray withLoggerCrc(const QByteArray& body) {
    const quint16 crc = crc16(body);
    QByteArray out = body;
    out.append(static_cast<char>(crc >> 8));
    out.append(static_cast<char>(crc & 0xFF));
    return out;
}

QByteArray withRegisterCrc(const QByteArray& body) {
    const quint16 crc = crc16(body);
    QByteArray out = body;
    out.append(static_cast<char>(crc & 0xFF));
    out.append(static_cast<char>(crc >> 8));
    return out;
}

// Rebuilds the frame from its body and compares the whole. The size test demands at least one body
// byte before the two CRC bytes.
bool hasLoggerCrc(const QByteArray& frame) {
    return frame.size() >= 3 && withLoggerCrc(frame.left(frame.size() - 2)) == frame;
}

bool hasRegisterCrc(const QByteArray& frame) {
    return frame.size() >= 3 && withRegisterCrc(frame.left(frame.size() - 2)) == frame;
}

QByteArray loggerReply(quint8 command, const QByteArray& payload) {
    QByteArray body;
    body.append(static_cast<char>(kLoggerAddress));
    body.append(static_cast<char>(command));
    body.append(payload);
    return withLoggerCrc(body);
}

} // namespace pelago::sim
