/*
 * Frames payloads with a CRC-16 whose byte order differs between the two protocols: a CRC of
 * 0x1234 ends a logger frame as 12 34 and a register frame as 34 12.
 */
#include "frame_builder.h"

#include "register_map.h"

#include "common/crc16.h"

namespace pelago {

QByteArray buildLoggerFrame(quint8 command, const QByteArray& parameters) {
    QByteArray frame;
    frame.reserve(parameters.size() + 4);
    frame.append(char(kLoggerAddress)).append(char(command)).append(parameters);
    const quint16 crc = crc16(frame);
    frame.append(char(crc >> 8)).append(char(crc & 0xFF));
    return frame;
}

QByteArray buildRegisterFrame(const QByteArray& payload) {
    const quint16 crc = crc16(payload);
    return payload + char(crc & 0xFF) + char(crc >> 8);
}

bool hasLoggerCrc(const QByteArray& frame) {
    // The two CRC bytes need at least one byte before them to cover.
    if (frame.size() < 3) return false;
    const quint16 crc = crc16(frame.first(frame.size() - 2));
    return quint8(frame.at(frame.size() - 2)) == (crc >> 8) && quint8(frame.back()) == (crc & 0xFF);
}

} // namespace pelago
