/*
 * Packs timed records into fixed-size pages. addRecord opens a page when none is open, appends the
 * record's words and hands the page to the sink once the next record does not fit. finish must be
 * called after the last record, or the page still open never reaches the sink.
 */
#include "page_writer.h"

#include "record_word.h"

namespace pelago::sim {

namespace {
constexpr qint64 kLongestNibbleStep = 15;
constexpr int kHeaderBytes = 8;
} // namespace

PageWriter::PageWriter(const Geometry& geometry, int firstPage, PageSink sink, int pageLimit)
    : geometry_(geometry), firstPage_(firstPage), sink_(std::move(sink)), pageLimit_(pageLimit),
      pageIndex_(firstPage) {}

bool PageWriter::addRecord(qint64 time, const QList<quint32>& words) {
    if (words.isEmpty()) return true;
    qint64 step = open_ ? std::max<qint64>(0, time - lastTime_) : 0;
    bool jump = step > kLongestNibbleStep;
    // The jump word counts too: a record of two words that comes 20 s after the last one needs
    // three free words to stay on this page.
    const int needed = static_cast<int>(words.size()) + (jump ? 1 : 0);
    if (open_ && usedWords_ + needed > wordsPerPage()) flush();
    if (!open_) {
        if (pageLimit_ > 0 && pagesWritten_ >= pageLimit_) return false;
        openPage(time);
        // The step was measured from the last record of the page before; the new page's header
        // already holds the full time.
        step = 0;
        jump = false;
    }
    if (jump) putWord(record_word::timeJump(static_cast<quint32>(step)));
    putWord(record_word::withDelta(words.first(), jump ? 0 : static_cast<int>(step)));
    for (qsizetype i = 1; i < words.size(); ++i)
        putWord(words[i]);
    lastTime_ = time;
    return true;
}

void PageWriter::openPage(qint64 time) {
    // The file's first page is firstPage_ itself; the page after lastPage is 0, so a file may run
    // over the end of the memory.
    if (pagesWritten_ > 0) pageIndex_ = pageIndex_ >= geometry_.lastPage ? 0 : pageIndex_ + 1;
    page_ = QByteArray(geometry_.pageBytes, '\xFF');
    const quint16 field =
        static_cast<quint16>((pagesWritten_ == 0 ? 0x8000 : 0) | (firstPage_ & geometry_.pageMask));
    const auto t = static_cast<quint32>(time);
    page_[0] = static_cast<char>(field >> 8);
    page_[1] = static_cast<char>(field & 0xFF);
    for (int i = 0; i < 4; ++i)
        page_[2 + i] = static_cast<char>((t >> (24 - 8 * i)) & 0xFF);
    page_[6] = 0;
    page_[7] = 0;
    usedWords_ = 0;
    open_ = true;
}

void PageWriter::putWord(quint32 word) {
    const int at = kHeaderBytes + usedWords_ * 4;
    for (int i = 0; i < 4; ++i)
        page_[at + i] = static_cast<char>((word >> (24 - 8 * i)) & 0xFF);
    ++usedWords_;
}

void PageWriter::flush() {
    if (!open_) return;
    sink_(pageIndex_, page_);
    lastWritten_ = pageIndex_;
    ++pagesWritten_;
    open_ = false;
}

void PageWriter::finish() {
    flush();
}

} // namespace pelago::sim
