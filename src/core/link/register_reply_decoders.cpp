/*
 * Turns checked register replies into typed values, reading big-endian numbers from byte 3 on. The
 * length is tested before a byte is read, and an empty result tells the receiver to ignore the
 * reply. Serial number and work counter tolerate extra bytes at the end; version, supply and
 * coefficients want exact lengths.
 */
#include "register_reply_decoders.h"

#include "common/byte_codec.h"

#include <QStringList>

namespace pelago {

namespace {

// 01 03 byte-count, the registers' bytes, CRC: the values start at byte 3.
constexpr qsizetype kTwoRegisterReplyBytes = 9;
constexpr qsizetype kOneRegisterReplyBytes = 7;
constexpr qsizetype kLongSupplyReplyBytes = 21;
constexpr qsizetype kCoefficientsReplyBytes = 29;

// 0x0200026E is what an unprogrammed board answers; small numbers are not serial numbers either.
constexpr qint32 kUnprogrammedSerial = 33'554'542;
constexpr qint32 kSmallestSerial = 180'000'000;

// The register holds whole millivolts: bytes 0E 10 are 3600, which gives 3.6 V.
double millivolts(const QByteArray& reply, qsizetype offset) {
    return readUInt16BE(reply, offset) / 1000.0;
}

} // namespace

std::optional<SerialNumber> decodeSerialNumber(const QByteArray& reply) {
    if (reply.size() < kTwoRegisterReplyBytes) return std::nullopt;
    // Read as signed, so a value with its top bit set turns negative and fails the lower limit
    // too.
    const qint32 n = readInt32BE(reply, 3);
    if (n < kSmallestSerial || n == kUnprogrammedSerial) return std::nullopt;
    return SerialNumber{n};
}

std::optional<WorkCounter> decodeWorkCounter(const QByteArray& reply) {
    if (reply.size() < kTwoRegisterReplyBytes) return std::nullopt;
    // The cast keeps counts above the signed range positive: FF FF FF FF becomes 4294967295, not
    // -1.
    return WorkCounter{quint32(readInt32BE(reply, 3))};
}

QString RegisterVersion::text() const {
    QStringList numbers;
    for (quint8 part : parts)
        numbers << QString::number(part);
    return numbers.join(u'.');
}

std::optional<RegisterVersion> decodeRegisterVersion(const QByteArray& reply) {
    if (reply.size() != kTwoRegisterReplyBytes) return std::nullopt;
    return RegisterVersion{
        {quint8(reply.at(3)), quint8(reply.at(4)), quint8(reply.at(5)), quint8(reply.at(6))}};
}

std::optional<SupplyReading> decodeSupply(const QByteArray& reply) {
    SupplyReading r;
    switch (reply.size()) {
    case kOneRegisterReplyBytes:
        r.volts = millivolts(reply, 3);
        break;
    case kTwoRegisterReplyBytes:
        // Returns a reading with every field unset rather than nothing, so the receiver still
        // treats the exchange as answered.
        break;
    case kLongSupplyReplyBytes:
        r.volts = millivolts(reply, 3);
        r.workVolts = millivolts(reply, 5);
        r.internalTemperature = readFloat32BE(reply, 7);
        r.humidity = readFloat32BE(reply, 11);
        break;
    default:
        return std::nullopt;
    }
    return r;
}

std::optional<CondCoefficients> decodeCondCoefficients(const QByteArray& reply) {
    if (reply.size() != kCoefficientsReplyBytes) return std::nullopt;
    CondCoefficients c;
    // The last coefficient, i = 5, starts at 3 + 20 = 23 and ends at byte 26, just before the two
    // CRC bytes of the 29.
    for (int i = 0; i < 6; ++i)
        c.values[i] = readFloat32BE(reply, 3 + 4 * i);
    return c;
}

} // namespace pelago
