#pragma once

#include <QtGlobal>

namespace pelago {

enum class LoggerModel;

// How the logger's memory is read in pieces, by build and memory size: sub-pages of the paged
// method and the high-speed method's blocks.
struct DownloadGeometry {
    static constexpr int kLargeMemoryMask = 0x7FFF;
    static constexpr int kLargePageBytes = 8448;
    static constexpr int kSmallPageBytes = 4096;
    static constexpr int kReplyOverhead = 4;      // address, command, CRC high, CRC low
    static constexpr quint8 kStreamMarker = 0x61; // "a": first byte of a block stream
    static constexpr qint64 kMiB = 1048576;

    int subPagesPerPage = 8;
    int subPageBytes = 1056;
    int pagesPerBlock = 128;
    int blockPageBytes = 8448; // page size inside a high-speed block
    bool largeMemory = true;

    int replyBytes() const { return subPageBytes + kReplyOverhead; }
    int pageBytes() const { return subPagesPerPage * subPageBytes; }
    qint64 blockBytes() const { return qint64(pagesPerBlock) * blockPageBytes; }
    qint64 streamBytes() const { return blockBytes() + 1; }

    // A small memory has 4,096-byte pages in both builds: four sub-pages of 1,024 bytes (the
    // model B logger's eight requests would fetch 4 KiB past each page that no reader expects).
    static DownloadGeometry forMemory(LoggerModel model, int pageMask);
};

} // namespace pelago
