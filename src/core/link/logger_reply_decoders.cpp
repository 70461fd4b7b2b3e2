/*
 * Turns reply bytes into plain value structs. Each decoder tests the length before it reads, since
 * QByteArray::at() must stay within the array, and returns nullopt on a mismatch. Only
 * decodeIdentity also looks at the address and command bytes; the others rely on the caller having
 * picked the right decoder, because different kinds can share a length, such as a parameter reply
 * and a live value with nine bytes each.
 */
#include "logger_reply_decoders.h"

#include "page_request.h"
#include "register_map.h"

#include "common/byte_codec.h"
#include "common/text_codec.h"

namespace pelago {

namespace {

// FA 5C, five value bytes, CRC: the values start at byte 2.
constexpr qsizetype kParamReplyBytes = 9;
constexpr int kIdentityCodeIndex = 6;
constexpr qsizetype kVarReplyBytes = 8;
constexpr qsizetype kLiveValueReplyBytes = 9;
// Two leading bytes, 64 text bytes and two CRC bytes.
constexpr qsizetype kInfoTextReplyBytes = 68;
constexpr qsizetype kInfoTextBytes = 64;
constexpr qsizetype kMaxPressureReplyBytes = 12;

// Channel bits of the channels parameter.
constexpr quint8 kPressureBit = 0x02;
constexpr quint8 kConductivityBit = 0x04;
constexpr quint8 kSalinityBit = 0x08;
constexpr quint8 kTemperatureBit = 0x10;

bool isParamReply(const QByteArray& reply) {
    return reply.size() == kParamReplyBytes;
}

} // namespace

// The search also takes an identity that is longer than the polled one: only the code byte counts.
std::optional<Identity> decodeIdentity(const QByteArray& reply) {
    // The size test stands first: at least seven bytes must be there before index 6 may be read.
    if (reply.size() <= kIdentityCodeIndex || quint8(reply.at(0)) != kLoggerAddress ||
        quint8(reply.at(1)) != quint8(LoggerCommand::Identify))
        return std::nullopt;
    return Identity{quint8(reply.at(kIdentityCodeIndex))};
}

std::optional<RecordedChannels> decodeChannels(const QByteArray& reply) {
    if (!isParamReply(reply)) return std::nullopt;
    // A byte of 0x12 is 0x10 plus 0x02 and gives temperature and pressure.
    const quint8 bits = quint8(reply.at(3));
    return RecordedChannels{bool(bits & kPressureBit), bool(bits & kConductivityBit),
                            bool(bits & kSalinityBit), bool(bits & kTemperatureBit)};
}

std::optional<WorkState> decodeWorkState(const QByteArray& reply) {
    if (!isParamReply(reply)) return std::nullopt;
    // Byte 4 is skipped: the page pointer sits in bytes 5 and 6. A first value byte other than 1
    // counts as not circular.
    return WorkState{quint8(reply.at(2)) == 1, quint8(reply.at(3)), readUInt16BE(reply, 5)};
}

std::optional<MemorySize> decodeMemorySize(const QByteArray& reply) {
    if (!isParamReply(reply)) return std::nullopt;
    // A word of 0xFFFF becomes 0x7FFF, so the result lies between 0 and 32767.
    return MemorySize{readUInt16BE(reply, 4) & 0x7FFF};
}

std::optional<LoggerMoment> decodeMoment(const QByteArray& reply) {
    if (!isParamReply(reply)) return std::nullopt;
    return LoggerMoment{readInt32BE(reply, 2)};
}

std::optional<RecordInterval> decodeInterval(const QByteArray& reply) {
    if (!isParamReply(reply)) return std::nullopt;
    // The cast turns a negative signed reading back into the large unsigned interval its bits
    // stand for.
    return RecordInterval{quint32(readInt32BE(reply, 2))};
}

std::optional<TaskTiming> decodeTiming(const QByteArray& reply) {
    if (!isParamReply(reply)) return std::nullopt;
    return TaskTiming{readUInt16BE(reply, 2), readUInt16BE(reply, 4), quint8(reply.at(6))};
}

std::optional<WorkModeCodes> decodeWorkMode(const QByteArray& reply) {
    if (!isParamReply(reply)) return std::nullopt;
    return WorkModeCodes{quint8(reply.at(3)), quint8(reply.at(4))};
}

std::optional<WorkCount> decodeWorkCount(const QByteArray& reply) {
    if (!isParamReply(reply)) return std::nullopt;
    return WorkCount{readInt32BE(reply, 2)};
}

std::optional<FloatReading> decodeVar(const QByteArray& reply) {
    if (reply.size() != kVarReplyBytes) return std::nullopt;
    return FloatReading{readFloat32BE(reply, 2)};
}

std::optional<FloatReading> decodeLiveValue(const QByteArray& reply) {
    if (reply.size() != kLiveValueReplyBytes) return std::nullopt;
    return FloatReading{readFloat32BE(reply, 2)};
}

// The page is erased flash: unwritten bytes read FF.
std::optional<InfoText> decodeInfoText(const QByteArray& reply) {
    if (reply.size() != kInfoTextReplyBytes) return std::nullopt;
    QByteArray bytes = reply.mid(2, kInfoTextBytes);
    // The cut comes before decoding, so no FF reaches decodeText. An FF in first place gives an
    // empty text; without one all 64 bytes count.
    const qsizetype end = bytes.indexOf(char(0xFF));
    if (end >= 0) bytes.truncate(end);
    return InfoText{decodeText(bytes)};
}

std::optional<MaxPressure> decodeMaxPressure(const QByteArray& reply) {
    if (reply.size() != kMaxPressureReplyBytes) return std::nullopt;
    return MaxPressure{readFloat32BE(reply, 2), readInt32BE(reply, 6)};
}

// The eight header bytes: page field (UInt16BE), start time (UInt32BE), two bytes that are 0 on a
// written page.
std::optional<FileListHeader> decodeFileListHeader(const QByteArray& reply) {
    if (reply.size() != PageRequest::kHeaderReplyBytes) return std::nullopt;
    const QByteArray h = reply.mid(PageRequest::kHeaderOffset, 8);
    const quint16 field = readUInt16BE(h, 0);
    // The flag stays in pageField: 0x8005 gives firstPage true and a pageField that is still
    // 0x8005, so whoever needs the page number must mask it.
    return FileListHeader{field, bool(field & FileListHeader::kFirstPageFlag), quint32(readInt32BE(h, 2)),
                          h.at(6) != 0 || h.at(7) != 0};
}

} // namespace pelago
