/*
 * Converts the header between its fields and the fixed byte layout. toBytes() starts from zeros
 * and fills in each field at its offset, and parse() reads the same offsets back, so a layout
 * change must reach both.
 */
#include "header_block.h"

namespace pelago {

namespace {

// Writes the highest byte first: 0x1234 with size 2 becomes 0x12, 0x34. The caller must keep
// offset + size within the array.
void putBigEndian(QByteArray& bytes, int offset, quint32 value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * (size - 1 - i))) & 0xFF);
}

quint32 getBigEndian(const QByteArray& bytes, int offset, int size) {
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | static_cast<quint8>(bytes[offset + i]);
    // Reading through quint8 keeps bytes of 0x80 and above from being sign-extended into the
    // higher bits.
    return value;
}

void putText(QByteArray& bytes, int offset, const QByteArray& text, int size) {
    const QByteArray kept = text.left(size);
    // Replaces exactly as many bytes as it writes, so the block keeps its length and later fields
    // stay at their offsets.
    bytes.replace(offset, kept.size(), kept);
}

QByteArray getText(const QByteArray& bytes, int offset, int size) {
    QByteArray text = bytes.mid(offset, size);
    const qsizetype end = text.indexOf('\0');
    // A text that fills its field has no NUL and is returned whole.
    return end < 0 ? text : text.left(end);
}

} // namespace

QByteArray HeaderBlock::toBytes() const {
    QByteArray bytes(kSize, '\0');
    bytes[kKindOffset] = static_cast<char>(kind);
    putBigEndian(bytes, kDataLengthOffset, dataLength, 4);
    putBigEndian(bytes, kPageMaskOffset, pageMask, 4);
    putBigEndian(bytes, kWorkModeOffset, workModeIndex, 2);
    if (highSpeedMark) bytes[kMarkOffset] = static_cast<char>(kHighSpeedMark);
    putText(bytes, kHardwareOffset, hardwareVersion, kHardwareBytes);
    putText(bytes, kFirmwareOffset, firmwareVersion, kFirmwareBytes);
    putText(bytes, kSerialOffset, serialNumber, kTextBytes);
    putText(bytes, kIdOffset, loggerId, kTextBytes);
    putText(bytes, kTaskNameOffset, taskName, kTextBytes);
    return bytes;
}

HeaderBlock HeaderBlock::parse(const QByteArray& source) {
    QByteArray bytes = source.left(kSize);
    // Padding a short source keeps the fixed offsets below within the array.
    if (bytes.size() < kSize) bytes.append(QByteArray(kSize - bytes.size(), '\0'));
    HeaderBlock header;
    header.kind = static_cast<quint8>(bytes[kKindOffset]);
    header.dataLength = getBigEndian(bytes, kDataLengthOffset, 4);
    header.pageMask = getBigEndian(bytes, kPageMaskOffset, 4);
    header.workModeIndex = static_cast<quint16>(getBigEndian(bytes, kWorkModeOffset, 2));
    header.highSpeedMark = static_cast<quint8>(bytes[kMarkOffset]) == kHighSpeedMark;
    header.hardwareVersion = getText(bytes, kHardwareOffset, kHardwareBytes);
    header.firmwareVersion = getText(bytes, kFirmwareOffset, kFirmwareBytes);
    header.serialNumber = getText(bytes, kSerialOffset, kTextBytes);
    header.loggerId = getText(bytes, kIdOffset, kTextBytes);
    header.taskName = getText(bytes, kTaskNameOffset, kTextBytes);
    return header;
}

} // namespace pelago
