/*
 * Finds lines in large text files while storing only the byte offset of every kStrideLines-th
 * line; a read starts from a stored offset and walks on to the line it wants. After build,
 * readLines works by opening the file again on each call. line needs open, which also maps the
 * content or, failing that, loads it into memory. line moves a remembered cursor although it is
 * const, so concurrent calls on one index need a lock. The views it returns are valid only until
 * the next clear, build or open.
 */
#include "line_index.h"

#include "text_codec.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace pelago {

namespace {

constexpr qint64 kChunkBytes = 1 << 20;

// Pure ASCII lines take the cheap Latin-1 path; the first byte of 0x80 or more sends the whole
// line to decodeText.
QString decodeLine(const char* begin, qint64 length) {
    if (length > 0 && begin[length - 1] == '\r') --length;
    for (qint64 i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(begin[i]) >= 0x80) return decodeText(QByteArray(begin, length));
    }
    return QString::fromLatin1(begin, length);
}

} // namespace

bool LineIndex::build(const QString& path, const std::function<void(qint64, qint64)>& progress,
                      const std::atomic_bool* cancelRequested) {
    clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QFileInfo info(path);
    const qint64 size = file.size();
    std::vector<qint64> offsets{0};
    // Assumes about 40 bytes a line; a wrong guess costs only memory or a reallocation.
    offsets.reserve(size_t(size / (kStrideLines * 40) + 2));
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    qint64 position = 0;
    qint64 newlines = 0;
    // Starting with a newline makes an empty file count 0 lines. "a\nb" counts 1 newline plus 1
    // unfinished line, while "a\nb\n" counts just its 2 newlines.
    char last = '\n';
    for (;;) {
        // Members are filled in only after the loop, so a cancelled or failed build leaves the
        // index empty, not half built.
        if (cancelRequested && cancelRequested->load()) return false;
        const qint64 got = file.read(chunk.data(), kChunkBytes);
        if (got < 0) return false;
        if (got == 0) break;
        const char* begin = chunk.constData();
        const char* end = begin + got;
        for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p))));
             ++p) {
            ++newlines;
            if (newlines % kStrideLines == 0) offsets.push_back(position + (p - begin) + 1);
        }
        last = end[-1];
        position += got;
        if (progress) progress(position, size);
    }
    lineCount_ = newlines + (last != '\n' ? 1 : 0);
    // A recorded offset at the very end of the file names no line.
    if (!offsets.empty() && offsets.back() >= position && position > 0 && offsets.size() > 1)
        offsets.pop_back();
    offsets_ = std::move(offsets);
    path_ = path;
    sizeBytes_ = position;
    modified_ = info.lastModified();
    return true;
}

bool LineIndex::open(const QString& path) {
    if (!build(path)) return false;
    if (sizeBytes_ == 0) return true; // no line to give
    mapped_ = std::make_unique<QFile>(path);
    // A size that differs from the indexed one means the offsets may no longer fit, so the file is
    // refused.
    if (mapped_->open(QIODevice::ReadOnly) && mapped_->size() == sizeBytes_) {
        data_ = reinterpret_cast<const char*>(mapped_->map(0, sizeBytes_));
        if (!data_) {
            unmapped_ = mapped_->readAll();
            if (unmapped_.size() == sizeBytes_) data_ = unmapped_.constData();
        }
    }
    if (!data_) {
        clear();
        return false;
    }
    return true;
}

void LineIndex::clear() {
    path_.clear();
    sizeBytes_ = 0;
    modified_ = {};
    lineCount_ = 0;
    offsets_.clear();
    mapped_.reset(); // also unmaps
    unmapped_.clear();
    data_ = nullptr;
    cursorLine_ = 0;
    cursorOffset_ = 0;
}

bool LineIndex::isCurrentFor(const QString& path) const {
    if (path_.isEmpty() || path != path_) return false;
    const QFileInfo info(path);
    return info.exists() && info.size() == sizeBytes_ && info.lastModified() == modified_;
}

QStringList LineIndex::readLines(qint64 first, qint64 count, int maxChars) const {
    QStringList lines;
    if (path_.isEmpty() || first < 0 || count <= 0 || first >= lineCount_) return lines;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return lines;
    const qint64 slot = first / kStrideLines;
    if (slot >= qint64(offsets_.size()) || !file.seek(offsets_[size_t(slot)])) return lines;
    qint64 toSkip = first - slot * kStrideLines;
    lines.reserve(int(qMin<qint64>(count, lineCount_ - first)));

    QByteArray pending; // a line split across two chunks
    QByteArray chunk(qMin<qint64>(kChunkBytes, 256 * 1024), Qt::Uninitialized);
    auto take = [&](const char* begin, qint64 length) {
        if (toSkip > 0) {
            --toSkip;
            return;
        }
        QString line = decodeLine(begin, length);
        if (maxChars > 0 && line.size() > maxChars) line.truncate(maxChars);
        lines.append(line);
    };
    while (lines.size() < count) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got <= 0) break;
        const char* p = chunk.constData();
        const char* end = p + got;
        while (p < end && lines.size() < count) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (!nl) {
                // The chunk ended inside a line; its start is kept until a later chunk brings the
                // newline.
                pending.append(p, end - p);
                break;
            }
            if (pending.isEmpty()) {
                take(p, nl - p);
            } else {
                pending.append(p, nl - p);
                take(pending.constData(), pending.size());
                pending.clear();
            }
            p = nl + 1;
        }
    }
    // The file's last line may have no newline, so what is left over is still a line.
    if (lines.size() < count && !pending.isEmpty()) take(pending.constData(), pending.size());
    return lines;
}

qint64 LineIndex::nextLineStart(qint64 offset) const {
    const void* end = std::memchr(data_ + offset, '\n', size_t(sizeBytes_ - offset));
    return end ? static_cast<const char*>(end) - data_ + 1 : sizeBytes_;
}

// Expects i to be a valid line number, which line checks. Going forward continues from the cursor;
// going back restarts at the stored offset, at most kStrideLines - 1 steps away.
qint64 LineIndex::lineStart(qint64 i) const {
    qint64 line = i - i % kStrideLines;
    qint64 offset = offsets_[size_t(i / kStrideLines)];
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
    if (!data_ || i < 0 || i >= lineCount_) return {};
    const qint64 start = lineStart(i);
    qint64 end = nextLineStart(start);
    if (end > start && data_[end - 1] == '\n') --end;
    if (end > start && data_[end - 1] == '\r') --end;
    // The cut counts bytes, not characters, so it can split a multi-byte character.
    return QByteArrayView(data_ + start, std::min<qint64>(end - start, maxLength));
}

} // namespace pelago
