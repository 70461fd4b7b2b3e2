#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace pelago {

// The 1,024-byte block in front of every raw data file: how the file was downloaded, how long its
// data is, the memory geometry and the logger's identity. Numbers are big-endian, texts raw 8-bit
// bytes without length or terminator, every other byte 0.
struct HeaderBlock {
    static constexpr int kSize = 1024;
    static constexpr quint32 kLargePageMask = 0x7FFF;
    static constexpr int kLargePageBytes = 8448;
    static constexpr int kSmallPageBytes = 4096;
    static constexpr quint16 kNoWorkMode = 0xFFFF;
    static constexpr quint8 kHighSpeedMark =
        0x21; // "!" at offset 60 in high-speed files of the PelagoB build

    // Kind of download.
    static constexpr quint8 kPaged = 1; // paged, model text without "60A"
    static constexpr quint8 kPaged60A =
        2; // paged, model text with "60A"; also high speed in the PelagoA build
    static constexpr quint8 kHighSpeed = 3; // high speed, PelagoB build

    // Field offsets and sizes.
    static constexpr int kKindOffset = 0;
    static constexpr int kDataLengthOffset = 1;
    static constexpr int kPageMaskOffset = 11;
    static constexpr int kWorkModeOffset = 15;
    static constexpr int kMarkOffset = 60;
    static constexpr int kHardwareOffset = 62;
    static constexpr int kHardwareBytes = 20;
    static constexpr int kFirmwareOffset = 82;
    static constexpr int kFirmwareBytes = 18;
    static constexpr int kSerialOffset = 100;
    static constexpr int kIdOffset = 200;
    static constexpr int kTaskNameOffset = 300;
    static constexpr int kTextBytes = 100;

    quint8 kind = kPaged;
    quint32 dataLength = 0; // bytes after the header
    quint32 pageMask = 0;
    quint16 workModeIndex = kNoWorkMode; // 0..7 for work modes 1..8
    bool highSpeedMark = false;
    QByteArray hardwareVersion; // at most 20 bytes are kept
    QByteArray firmwareVersion; // at most 18
    QByteArray serialNumber;    // at most 100 each
    QByteArray loggerId;
    QByteArray taskName;

    // The page size of the data: 8,448 bytes for the large memory (mask 0x7FFF), else 4,096.
    int pageBytes() const { return pageMask == kLargePageMask ? kLargePageBytes : kSmallPageBytes; }

    QByteArray toBytes() const;
    // Reads a header; missing bytes (a short file) read as 0. Texts end at their first NUL byte.
    static HeaderBlock parse(const QByteArray& bytes);
};

} // namespace pelago
