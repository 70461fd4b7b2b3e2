/*
 * Turns a register frame into reads of, or changes to, the shared LoggerModel and builds the
 * framed reply. answer() decodes the function, address and count, then hands over to read() or
 * write(), which pick the register. A request that matches no register or has the wrong size ends
 * in an exception reply, while the lamp and format commands return empty bytes, meaning silence.
 */
#include "register_responder.h"

#include "reply_frame.h"

#include "common/byte_codec.h"
#include "common/logger_time.h"

namespace pelago::sim {

namespace {
constexpr quint16 kSerialNumber = 0x2002;
constexpr quint16 kHardwareVersion = 0x2004;
constexpr quint16 kFirmwareVersion = 0x2006;
constexpr quint16 kWorkCounter = 0x2080;
constexpr quint16 kSupply = 0x0101;
constexpr quint16 kCondCoefficients = 0x3019;
constexpr quint16 kClock = 0x1009;
constexpr quint16 kFormat = 0xE00D;
constexpr quint8 kRead = 0x03;
constexpr quint8 kLamp = 0x04;
constexpr quint8 kWriteMany = 0x10;
constexpr float kInternalHumidity = 38.5f;

QByteArray header(quint8 function) {
    QByteArray out;
    out.append(static_cast<char>(kRegisterSlave));
    out.append(static_cast<char>(function));
    return out;
}

// The length travels in one byte, so data must stay within 255 bytes. Slave, function, length and
// CRC add five bytes: 24 bytes of coefficients make a 29-byte reply.
SimReply readReply(const QByteArray& data) {
    QByteArray body = header(kRead);
    body.append(static_cast<char>(data.size()));
    body.append(data);
    return {withRegisterCrc(body)};
}

// The high bit of the function marks the failure, so a refused read (0x03) comes back as 0x83 and
// a refused write (0x10) as 0x90.
SimReply exception(quint8 function) {
    QByteArray body = header(function | 0x80);
    body.append(char(0x02)); // illegal data address
    return {withRegisterCrc(body)};
}

QByteArray versionBytes(const std::array<quint8, 4>& v) {
    QByteArray out;
    for (quint8 b : v)
        out.append(static_cast<char>(b));
    return out;
}
} // namespace

// Indexes the frame without checking its length: the caller must pass at least six bytes, and for
// 0x10 also the byte count at index 6, with the data starting at index 7.
SimReply RegisterResponder::answer(const QByteArray& frame) {
    const auto function = static_cast<quint8>(frame[1]);
    const quint16 address = readUInt16BE(frame, 2);
    const quint16 count = readUInt16BE(frame, 4);
    switch (function) {
    case kRead:
        return read(address, count);
    case kWriteMany:
        return write(address, count, frame.mid(7, static_cast<quint8>(frame[6])));
    case kLamp:
        // The switch value sits in the low byte of what other functions use as the count. Other
        // values leave the lamp as it is.
        if (static_cast<quint8>(frame[5]) == 0x06)
            model_.setLamp(true);
        else if (static_cast<quint8>(frame[5]) == 0x05)
            model_.setLamp(false);
        return {};
    default:
        return exception(function);
    }
}

SimReply RegisterResponder::read(quint16 address, quint16 count) {
    switch (address) {
    case kSerialNumber:
        // Counts are in 16-bit registers, so 2 means four bytes. The cast keeps the bit pattern,
        // so serial numbers above the signed range still go out unchanged.
        if (count == 2) return readReply(int32ToBytes(static_cast<qint32>(model_.serialNumber())));
        break;
    case kHardwareVersion:
        if (count == 2) return readReply(versionBytes(model_.options().hardwareVersion));
        break;
    case kFirmwareVersion:
        if (count == 2) return readReply(versionBytes(model_.options().firmwareVersion));
        break;
    case kWorkCounter:
        if (count == 2) return readReply(int32ToBytes(static_cast<qint32>(model_.workCounter())));
        break;
    case kSupply: {
        const auto& o = model_.options();
        // The option, not the requested count, selects the form. The long one carries 2 + 2 + 4 +
        // 4 + 4 = 16 data bytes, which with five bytes of framing gives 21.
        if (o.supplyReplyBytes != 21) return readReply(uint16ToBytes(o.batteryMillivolts));
        QByteArray data = uint16ToBytes(o.batteryMillivolts);
        data.append(uint16ToBytes(o.workMillivolts));
        data.append(floatToBytes(static_cast<float>(model_.liveInternalTemperatureC())));
        data.append(floatToBytes(kInternalHumidity));
        data.append(QByteArray(4, '\0'));
        return readReply(data);
    }
    case kCondCoefficients:
        if (count == 12) {
            QByteArray data;
            for (float c : model_.condCoefficients())
                data.append(floatToBytes(c));
            return readReply(data);
        }
        break;
    default:
        break;
    }
    return exception(kRead);
}

// The acknowledgement echoes address and count without the data. It is prepared up front and
// dropped when the write is refused or stays unanswered.
SimReply RegisterResponder::write(quint16 address, quint16 count, const QByteArray& data) {
    QByteArray ack = header(kWriteMany);
    ack.append(uint16ToBytes(address));
    ack.append(uint16ToBytes(count));
    switch (address) {
    case kCondCoefficients:
        // Both sizes must agree before the loop reads six 4-byte floats at offsets 0 to 20.
        if (count == 12 && data.size() == 24) {
            std::array<float, 6> c{};
            for (int i = 0; i < 6; ++i)
                c[i] = readFloat32BE(data, 4 * i);
            model_.setCondCoefficients(c);
            return {withRegisterCrc(ack)};
        }
        break;
    case kClock:
        if (count == 3 && data.size() == 6) {
            // Each byte is a plain binary number, not BCD: 0x18 is 24 and gives the year 2024. An
            // impossible date leaves the clock alone but is still acknowledged.
            auto b = [&](int i) { return static_cast<quint8>(data[i]); };
            const QDateTime t(QDate(2000 + b(0), b(1), b(2)), QTime(b(3), b(4), b(5)));
            if (t.isValid()) model_.setLoggerClock(secondsSince2000(t));
            return {withRegisterCrc(ack)};
        }
        break;
    case kFormat:
        // The logger is busy erasing and says nothing; it answers Identify again afterwards.
        if (data == QByteArray("\xF0\xF0", 2)) model_.formatMemory();
        return {};
    default:
        break;
    }
    return exception(kWriteMany);
}

} // namespace pelago::sim
