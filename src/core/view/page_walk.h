#pragma once

#include "channel_codes.h"
#include "download/header_block.h"

#include <QFile>
#include <QString>

#include <vector>

namespace pelago {

// Consecutive pages of a raw file's data area; only the last may hold fewer words than a page has.
struct PageChunk {
    std::vector<uchar> bytes;
    int pageBytes = 0;
    int wordsPerPage = 0;
    int pageCount = 0;
    int lastPageWords = 0;

    const uchar* page(int index) const { return bytes.data() + qsizetype(index) * pageBytes; }
    int wordsOf(int index) const { return index == pageCount - 1 ? lastPageWords : wordsPerPage; }
};

// The pages a record walk covers, read in chunks straight into the chunk's buffer, so a file of
// any size needs the same memory.
//
// The data area is a run of pages (8,448 bytes for the large memory, else 4,096). The walk moves
// to the next page only while that page's bytes 1..4 are not all zero; bytes past the end of the
// file read as zero.
class PageWalk {
  public:
    // Files longer than this start the channel search at the first word with a time step.
    static constexpr qint64 kShortDataBytes = 1048575;

    explicit PageWalk(const QString& rawFilePath);
    ~PageWalk();
    PageWalk(const PageWalk&) = delete;
    PageWalk& operator=(const PageWalk&) = delete;

    bool isOpen() const { return open_; }
    QString errorText() const { return errorText_; }
    const HeaderBlock& header() const { return header_; }
    // Data bytes the file holds, at most the header's data length.
    qint64 dataBytes() const { return dataBytes_; }
    ChannelCodes channels() const { return channels_; }
    // The page time of the first page (0 without data).
    qint64 firstPageTime() const { return firstPageTime_; }

    // Fills `chunk` with the next pages of the walk, at most `maxPages`; false once the walk is over.
    bool next(PageChunk& chunk, int maxPages);
    // Data bytes walked so far.
    qint64 position() const { return std::min(position_, dataBytes_); }

    // The channel codes of a data area that begins with `firstBytes` (at least 96 bytes, zero
    // beyond the data) of a data area `dataLength` bytes long.
    static ChannelCodes channelCodes(const uchar* firstBytes, qint64 dataLength);

  private:
    // Reads `length` bytes of the data area from `pos`; bytes past the data read as 0.
    void readData(uchar* into, qint64 pos, qint64 length);

    QFile file_;
    bool open_ = false;
    QString errorText_;
    HeaderBlock header_;
    qint64 dataBytes_ = 0;
    ChannelCodes channels_;
    qint64 firstPageTime_ = 0;
    qint64 available_ = 0; // data bytes the file turned out to hold
    qint64 position_ = 0;
    bool ended_ = false;
};

} // namespace pelago
