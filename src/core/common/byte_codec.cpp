/*
 * Converts integers and floats to and from big-endian bytes by shifting, so the host's byte order
 * does not matter. Floats pass through the 32-bit integer routines. Readers return 0 for missing
 * bytes, so callers must check the length to tell that from a stored zero.
 */
#include "byte_codec.h"

#include <bit>
#include <cstring>

namespace pelago {

namespace {
// Without the cast a signed char such as 0xFF would be sign-extended and overwrite the higher
// bytes when combined.
quint8 at(const QByteArray& bytes, qsizetype i) {
    return static_cast<quint8>(bytes[i]);
}
} // namespace

quint16 readUInt16BE(const QByteArray& bytes, qsizetype offset) {
    if (offset < 0 || offset + 2 > bytes.size()) return 0;
    return static_cast<quint16>((at(bytes, offset) << 8) | at(bytes, offset + 1));
}

QByteArray uint16ToBytes(quint16 value) {
    QByteArray out(2, '\0');
    out[0] = static_cast<char>(value >> 8);
    out[1] = static_cast<char>(value & 0xFF);
    return out;
}

qint32 bytesToInt32(const QByteArray& bytes) {
    if (bytes.size() < 4) return 0;
    const quint32 u = (quint32(at(bytes, 0)) << 24) | (quint32(at(bytes, 1)) << 16) |
                      (quint32(at(bytes, 2)) << 8) | quint32(at(bytes, 3));
    return static_cast<qint32>(u);
}

qint32 readInt32BE(const QByteArray& bytes, qsizetype offset) {
    // An offset close to the end passes here; mid then yields fewer than four bytes and
    // bytesToInt32 returns 0.
    if (offset < 0 || offset > bytes.size()) return 0;
    return bytesToInt32(bytes.mid(offset, 4));
}

QByteArray int32ToBytes(qint32 value) {
    const auto u = static_cast<quint32>(value);
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((u >> (24 - 8 * i)) & 0xFF);
    return out;
}

float bytesToFloat(const QByteArray& bytes) {
    if (bytes.size() != 4) return 0.0f;
    // These patterns would otherwise decode as NaN and spread through later arithmetic.
    if (at(bytes, 0) == 0xFF && at(bytes, 1) == 0xFF && at(bytes, 2) == 0xFF) return 0.0f;
    return std::bit_cast<float>(static_cast<quint32>(bytesToInt32(bytes)));
}

float readFloat32BE(const QByteArray& bytes, qsizetype offset) {
    if (offset < 0 || offset + 4 > bytes.size()) return 0.0f;
    return bytesToFloat(bytes.mid(offset, 4));
}

QByteArray floatToBytes(float value) {
    return int32ToBytes(static_cast<qint32>(std::bit_cast<quint32>(value)));
}

} // namespace pelago
