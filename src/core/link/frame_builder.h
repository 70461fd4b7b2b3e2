#pragma once

#include <QByteArray>

namespace pelago {

// The logger's own frame: address 0xFA, command, parameters, CRC-16 high byte first.
QByteArray buildLoggerFrame(quint8 command, const QByteArray& parameters = {});
// A Modbus RTU frame: the payload (slave, function, …) followed by the CRC-16 low byte first.
QByteArray buildRegisterFrame(const QByteArray& payload);

// True when the last two bytes are the CRC-16 of the rest, high byte first (the logger's frames).
bool hasLoggerCrc(const QByteArray& frame);

} // namespace pelago
