/*
 * Maps a file, or reads it whole when mapping fails, and scans it once in open to count lines and
 * note stride starts; line then searches forward from a known start and returns a view without
 * copying. Such a view holds until close or the next open. line moves a shared cursor although it
 * is const, so calls on one index must not overlap.
 */
#include "line_index.h"

#include <cstring>

namespace pelago {

bool LineIndex::open(const QString& path) {
    close();
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) return false;
    size_ = file_.size();
    if (size_ > 0) {
        data_ = reinterpret_cast<const char*>(file_.map(0, size_));
        if (!data_) {
            fallback_ = file_.readAll();
            if (fallback_.size() != size_) {
                close();
                return false;
            }
            data_ = fallback_.constData();
        }
    }
    qint64 offset = 0;
    // An empty file skips this loop and opens successfully with 0 lines and data_ left null.
    while (offset < size_) {
        if (lineCount_ % kStride == 0) strideStarts_.push_back(offset);
        ++lineCount_;
        offset = nextLineStart(offset);
    }
    return true;
}

void LineIndex::close() {
    if (file_.isOpen()) file_.close(); // also unmaps
    data_ = nullptr;
    size_ = 0;
    fallback_.clear();
    strideStarts_.clear();
    lineCount_ = 0;
    cursorLine_ = 0;
    cursorOffset_ = 0;
}

qint64 LineIndex::nextLineStart(qint64 offset) const {
    const void* end = std::memchr(data_ + offset, '\n', size_t(size_ - offset));
    return end ? static_cast<const char*>(end) - data_ + 1 : size_;
}

qint64 LineIndex::lineStart(qint64 i) const {
    qint64 line = i - i % kStride;
    qint64 offset = strideStarts_[size_t(i / kStride)];
    // Walking on from the last line read is cheaper when it lies between.
    if (cursorLine_ <= i && cursorLine_ > line) {
        line = cursorLine_;
        offset = cursorOffset_;
    }
    while (line < i) {
        offset = nextLineStart(offset);
        ++line;
    }
    cursorLine_ = i;
    cursorOffset_ = offset;
    return offset;
}

QByteArrayView LineIndex::line(qint64 i, qsizetype maxLength) const {
    if (i < 0 || i >= lineCount_) return {};
    const qint64 start = lineStart(i);
    qint64 end = nextLineStart(start);
    // LF goes first so that a CR before it becomes the last byte.
    if (end > start && data_[end - 1] == '\n') --end;
    if (end > start && data_[end - 1] == '\r') --end;
    return QByteArrayView(data_ + start, std::min<qint64>(end - start, maxLength));
}

} // namespace pelago
