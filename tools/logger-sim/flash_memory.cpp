/*
 * Keeps the flash as a sparse map of full-size pages: reading an absent page yields 0xFF bytes,
 * and erasing removes entries.
 */
#include "flash_memory.h"

namespace pelago::sim {

FlashMemory::FlashMemory(int pageMask, int lastPage)
    : pageMask_(pageMask), lastPage_(lastPage < 0 ? 0 : lastPage),
      pageBytes_(pageMask == kLargeMask ? kLargePageBytes : kSmallPageBytes) {}

QByteArray FlashMemory::page(int index) const {
    const auto it = pages_.constFind(index);
    return it == pages_.constEnd() ? QByteArray(pageBytes_, '\xFF') : *it;
}

QByteArray FlashMemory::pageSlice(int index, int offset, int length) const {
    QByteArray out = page(index).mid(offset, length);
    // Sixteen bytes from offset 4,090 of a 4,096-byte page give 6 stored bytes and 10 of 0xFF.
    if (out.size() < length) out.append(QByteArray(length - out.size(), '\xFF'));
    return out;
}

void FlashMemory::writePage(int index, const QByteArray& bytes) {
    if (index < 0 || index > lastPage_) return;
    // Longer data is cut, so a stored page has exactly pageBytes_ bytes.
    QByteArray stored = bytes.left(pageBytes_);
    if (stored.size() < pageBytes_) stored.append(QByteArray(pageBytes_ - stored.size(), '\xFF'));
    pages_.insert(index, stored);
    ++revision_;
}

void FlashMemory::eraseAll() {
    pages_.clear();
    pagePointer_ = 0;
    ++revision_;
}

} // namespace pelago::sim
