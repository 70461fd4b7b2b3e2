#pragma once

#include <QByteArray>
#include <QDateTime>

#include <array>
#include <functional>

namespace pelago::sim {

// Everything that makes one virtual logger differ from another.
struct LoggerOptions {
    quint8 sensorCode = 0x15;         // byte 6 of the identity reply
    quint32 serialNumber = 212345678; // shown by the PC as "0212345678"
    std::array<quint8, 4> hardwareVersion{3, 2, 0, 1};
    std::array<quint8, 4> firmwareVersion{1, 8, 0, 4};
    // 0x7FFF: the large memory (32,768 pages of 8,448 bytes); any other value: pages of 4,096 bytes.
    int pageMask = 0x7FFF;
    qint64 clockOffsetSeconds = 0; // logger clock minus PC clock
    int supplyReplyBytes = 21;     // 7 (voltage only) or 21 (battery, work voltage, temperature, humidity)
    quint16 batteryMillivolts = 3580;
    quint16 workMillivolts = 3310;
    quint32 workCounter = 9000000;      // register 0x2080; the PC derives 75 % battery from it
    bool answersCombinedReading = true; // FA EF 25
    QByteArray identifierText = "SIM-01";
    QByteArray noteText = "Harbour";
    int subPagesPerPage = 8;  // 8 (PelagoB) or 4 (PelagoA)
    int fastBlockPages = 128; // 128 (PelagoB) or 256 (PelagoA)
    int formatBusyMs = 3000;  // after a memory format the logger answers nothing for this long
    // The PC's wall clock; empty = the real local time. Tests pin it.
    std::function<QDateTime()> pcClock;
};

} // namespace pelago::sim
