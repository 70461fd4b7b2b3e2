#pragma once

#include <QByteArray>
#include <QHash>

namespace pelago::sim {

// The logger's paged flash. Pages never written read as erased (all 0xFF), so even the 256 MiB
// memory costs only the pages that hold data. Page p of a memory with `pageMask` 0x7FFF is 8,448
// bytes (8,192 data and 256 spare), of any other memory 4,096 bytes.
class FlashMemory {
  public:
    static constexpr int kLargeMask = 0x7FFF;
    static constexpr int kLargePageBytes = 8448;
    static constexpr int kSmallPageBytes = 4096;
    static constexpr int kHeaderBytes = 8;

    FlashMemory(int pageMask, int lastPage);

    int pageMask() const { return pageMask_; }
    int lastPage() const { return lastPage_; }
    int pageCount() const { return lastPage_ + 1; }
    int pageBytes() const { return pageBytes_; }
    bool isLarge() const { return pageMask_ == kLargeMask; }
    // The page after p, wrapping from the last page to page 0.
    int nextPage(int page) const { return page >= lastPage_ ? 0 : page + 1; }

    QByteArray page(int index) const;
    QByteArray header(int index) const { return page(index).left(kHeaderBytes); }
    // `length` bytes from `offset` inside the page; bytes past the page read as 0xFF.
    QByteArray pageSlice(int index, int offset, int length) const;
    bool isErased(int index) const { return !pages_.contains(index); }
    int writtenPages() const { return static_cast<int>(pages_.size()); }
    // The written pages by number.
    const QHash<int, QByteArray>& writtenPageMap() const { return pages_; }
    // Counts every change, so that a keeper of the memory knows when to save it.
    quint64 revision() const { return revision_; }

    // Stores a whole page (shorter data is padded with 0xFF); pages outside the memory are ignored.
    void writePage(int index, const QByteArray& bytes);
    void erasePage(int index) {
        pages_.remove(index);
        ++revision_;
    }
    void eraseAll();

    // The page written most recently (the logger's page pointer).
    int pagePointer() const { return pagePointer_; }
    void setPagePointer(int page) {
        pagePointer_ = page;
        ++revision_;
    }

  private:
    int pageMask_;
    int lastPage_;
    int pageBytes_;
    int pagePointer_ = 0;
    QHash<int, QByteArray> pages_;
    quint64 revision_ = 0;
};

} // namespace pelago::sim
