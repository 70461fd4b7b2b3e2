/*
 * Computes the checksum byte by byte from a 256-entry table built at compile time, each entry
 * holding the result of eight shift-and-XOR steps for its index. Empty input returns 0xFFFF.
 */
#include "crc16.h"

#include <array>

namespace pelago {

namespace {
constexpr std::array<quint16, 256> makeTable() {
    std::array<quint16, 256> table{};
    for (unsigned n = 0; n < 256; ++n) {
        quint16 crc = static_cast<quint16>(n);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : crc >> 1;
        table[n] = crc;
    }
    return table;
}
constexpr auto kTable = makeTable();
} // namespace

quint16 crc16(const QByteArray& bytes) {
    quint16 crc = 0xFFFF;
    for (char c : bytes)
        crc = static_cast<quint16>((crc >> 8) ^ kTable[(crc ^ static_cast<quint8>(c)) & 0xFF]);
    return crc;
}

} // namespace pelago
