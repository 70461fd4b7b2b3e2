#pragma once

#include <QByteArray>
#include <cstdint>

// Big-endian value encodings shared by the wire protocol, raw files and task files.
namespace pelago {

// Reads two bytes at `offset`, most significant first; 0 when fewer than two bytes are there.
quint16 readUInt16BE(const QByteArray& bytes, qsizetype offset = 0);
QByteArray uint16ToBytes(quint16 value);

// Reads a signed 32-bit value, most significant byte first; fewer than four bytes give 0.
qint32 bytesToInt32(const QByteArray& bytes);
qint32 readInt32BE(const QByteArray& bytes, qsizetype offset);
QByteArray int32ToBytes(qint32 value);

// IEEE-754 single, most significant byte first. The logger marks an unset value with FF bytes:
// FF FF FF FF, or FF FF FF in the first three bytes, read as 0.0; so does any length other than four.
float bytesToFloat(const QByteArray& bytes);
float readFloat32BE(const QByteArray& bytes, qsizetype offset);
QByteArray floatToBytes(float value);

} // namespace pelago
