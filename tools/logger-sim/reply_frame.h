#pragma once

#include <QByteArray>

// Reply framing on the logger's side of the line. The checksum is the Modbus CRC-16 in both
// framings; only the byte order of the appended CRC differs.
namespace pelago::sim {

constexpr quint8 kLoggerAddress = 0xFA;
constexpr quint8 kRegisterSlave = 0x01;

// Appends the CRC high byte first (the logger's own frames).
QByteArray withLoggerCrc(const QByteArray& body);
// Appends the CRC low byte first (Modbus RTU).
QByteArray withRegisterCrc(const QByteArray& body);
// True when the last two bytes are the CRC of the rest in the given order.
bool hasLoggerCrc(const QByteArray& frame);
bool hasRegisterCrc(const QByteArray& frame);

// 0xFA, the command byte, then the payload, with the CRC.
QByteArray loggerReply(quint8 command, const QByteArray& payload);

} // namespace pelago::sim
