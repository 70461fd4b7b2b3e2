#pragma once

#include <QByteArray>

// Test-side wire helpers, written apart from the program's own frame code so that a shared mistake
// cannot pass unnoticed.
namespace wire {

inline QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

inline quint16 modbusCrc(const QByteArray& bytes) {
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// A logger reply or frame: CRC high byte first.
inline QByteArray logger(const QByteArray& body) {
    const quint16 crc = modbusCrc(body);
    return body + char(crc >> 8) + char(crc & 0xFF);
}
inline QByteArray logger(const char* hexBody) {
    return logger(hex(hexBody));
}

// A register (Modbus RTU) frame: CRC low byte first.
inline QByteArray modbus(const QByteArray& body) {
    const quint16 crc = modbusCrc(body);
    return body + char(crc & 0xFF) + char(crc >> 8);
}
inline QByteArray modbus(const char* hexBody) {
    return modbus(hex(hexBody));
}

inline QByteArray be32(quint32 v) {
    return QByteArray() + char(v >> 24) + char(v >> 16) + char(v >> 8) + char(v);
}
inline QByteArray be16(quint16 v) {
    return QByteArray() + char(v >> 8) + char(v);
}

} // namespace wire
