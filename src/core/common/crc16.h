#pragma once

#include <QByteArray>

namespace pelago {

// Modbus CRC-16: start 0xFFFF, reflected polynomial 0xA001, no final XOR. The logger's own frames
// carry it high byte first, the register (Modbus RTU) frames low byte first.
quint16 crc16(const QByteArray& bytes);

} // namespace pelago
