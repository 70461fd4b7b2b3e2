#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <vector>

namespace pelago {

// Random access to the lines of a large text file without holding them as strings: the file is
// mapped, and the start of every 64th line is kept, so any line is a short scan away and walking
// forward line by line costs one search per line.
class LineIndex {
public:
    LineIndex() = default;
    LineIndex(const LineIndex&) = delete;
    LineIndex& operator=(const LineIndex&) = delete;

    // False when the file cannot be opened or read; the index is then empty.
    bool open(const QString& path);
    void close();

    // Lines in the file; a final line end does not start another line.
    qint64 lineCount() const { return lineCount_; }
    // Line i without its line end (CR LF or LF), cut to `maxLength` characters; empty beyond the
    // last line.
    QByteArrayView line(qint64 i, qsizetype maxLength) const;

private:
    static constexpr qint64 kStride = 64;

    qint64 lineStart(qint64 i) const;
    qint64 nextLineStart(qint64 offset) const;

    QFile file_;
    const char* data_ = nullptr;
    qint64 size_ = 0;
    QByteArray fallback_; // when mapping is not possible
    std::vector<qint64> strideStarts_;
    qint64 lineCount_ = 0;
    mutable qint64 cursorLine_ = 0;
    mutable qint64 cursorOffset_ = 0;
};

} // namespace pelago
