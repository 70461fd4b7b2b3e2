#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

namespace pelago::sim {

// Lays records out into pages the way the logger records them and hands each finished page to a
// sink, so a memory of any size is generated one page at a time.
//
// Page: field (bit 15 = first page of the file, low bits = the file's first page), the page time
// (u32 seconds since 2000), 00 00, then 4-byte words; unused words stay 0xFF. A page's first record
// carries the page time itself; later records add the seconds since the previous record in the low
// nibble of their first tag, or through a 0xF0 time-jump word when the step is longer than 15 s.
// Records never straddle two pages.
class PageWriter {
  public:
    using PageSink = std::function<void(int page, const QByteArray& bytes)>;

    struct Geometry {
        int pageBytes = 8448;
        int pageMask = 0x7FFF;
        int lastPage = 0x7FFF;
    };

    // pageLimit 0: no limit.
    PageWriter(const Geometry& geometry, int firstPage, PageSink sink, int pageLimit = 0);

    // False when the record does not fit any more (the page limit is reached).
    bool addRecord(qint64 time, const QList<quint32>& words);
    void finish();

    int firstPage() const { return firstPage_; }
    int lastWrittenPage() const { return lastWritten_; }
    int pagesWritten() const { return pagesWritten_; }
    int wordsPerPage() const { return (geometry_.pageBytes - 8) / 4; }

  private:
    void openPage(qint64 time);
    void putWord(quint32 word);
    void flush();

    Geometry geometry_;
    int firstPage_;
    PageSink sink_;
    int pageLimit_;
    QByteArray page_;
    int pageIndex_;
    int usedWords_ = 0;
    bool open_ = false;
    qint64 lastTime_ = 0;
    int pagesWritten_ = 0;
    int lastWritten_ = -1;
};

} // namespace pelago::sim
