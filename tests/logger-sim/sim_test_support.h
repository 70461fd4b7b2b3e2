#pragma once

#include "virtual_logger.h"

#include "common/crc16.h"

#include <QByteArray>
#include <QDateTime>

// Requests are built here from their bytes and the common CRC helper alone, never with the PC
// side's frame code.
namespace simtest {

inline QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Logger frame: CRC high byte first.
inline QByteArray loggerFrame(const char* body) {
    QByteArray f = hex(body);
    const quint16 crc = pelago::crc16(f);
    f.append(char(crc >> 8));
    f.append(char(crc & 0xFF));
    return f;
}

// Register frame: CRC low byte first.
inline QByteArray registerFrame(const char* body) {
    QByteArray f = hex(body);
    const quint16 crc = pelago::crc16(f);
    f.append(char(crc & 0xFF));
    f.append(char(crc >> 8));
    return f;
}

inline bool loggerCrcOk(const QByteArray& r) {
    if (r.size() < 3) return false;
    const quint16 crc = pelago::crc16(r.left(r.size() - 2));
    return quint8(r[r.size() - 2]) == (crc >> 8) && quint8(r[r.size() - 1]) == (crc & 0xFF);
}

inline bool registerCrcOk(const QByteArray& r) {
    if (r.size() < 3) return false;
    const quint16 crc = pelago::crc16(r.left(r.size() - 2));
    return quint8(r[r.size() - 2]) == (crc & 0xFF) && quint8(r[r.size() - 1]) == (crc >> 8);
}

inline QDateTime pcNow() {
    return QDateTime(QDate(2025, 6, 1), QTime(12, 0, 0));
}

inline pelago::sim::VirtualLoggerOptions options() {
    pelago::sim::VirtualLoggerOptions o;
    o.logger.pcClock = [] { return pcNow(); };
    return o;
}

// The whole answer to one request (pieces joined).
inline QByteArray ask(pelago::sim::VirtualLogger& logger, const QByteArray& request) {
    return logger.receive(request).join();
}

} // namespace simtest
