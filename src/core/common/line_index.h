#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace pelago {

// Where the lines of a large text file start, so that any run of lines can be read without reading
// the lines before it. One pass over the file records the byte offset of every kStrideLines-th line;
// a read starts at the nearest recorded line and skips fewer than kStrideLines lines from there.
// A line ends at LF; a CR before the LF is not part of the line; a last line without LF counts.
//
// Two ways to read: readLines() decodes runs of lines from the file (the data table's pages);
// after open() the file stays mapped and line() gives a line's bytes in place, walking on from the
// line read last (the wave calculation reads every line, mostly in order).
class LineIndex {
  public:
    static constexpr qint64 kStrideLines = 64;

    LineIndex() = default;
    LineIndex(LineIndex&&) noexcept = default;
    LineIndex& operator=(LineIndex&&) noexcept = default;
    ~LineIndex() = default;

    // Scans `path`. `progress` receives (bytes scanned, file size) now and then. Returns false (and
    // leaves the index empty) when the file cannot be read or `cancelRequested` turns true.
    bool build(const QString& path, const std::function<void(qint64, qint64)>& progress = {},
               const std::atomic_bool* cancelRequested = nullptr);
    // build(), then keeps the file mapped (or read into memory where it cannot be mapped) for line().
    bool open(const QString& path);
    void clear();

    bool isEmpty() const { return path_.isEmpty(); }
    // Built for this very file: same path, size and modification time as now on disk.
    bool isCurrentFor(const QString& path) const;
    QString path() const { return path_; }
    qint64 lineCount() const { return lineCount_; }

    // Lines first .. first + count - 1 (0 = the first line of the file), fewer at the end of the
    // file, each without its line end and cut to `maxChars` characters (0: not cut). Text is UTF-8,
    // or GB18030 where a line is not valid UTF-8.
    QStringList readLines(qint64 first, qint64 count, int maxChars = 0) const;

    // After open(): line i without its line end, cut to `maxLength` bytes; empty beyond the last
    // line (and before open()). Valid while the index stays open.
    QByteArrayView line(qint64 i, qsizetype maxLength) const;

  private:
    qint64 lineStart(qint64 i) const;
    qint64 nextLineStart(qint64 offset) const;

    QString path_;
    qint64 sizeBytes_ = 0;
    QDateTime modified_;
    qint64 lineCount_ = 0;
    std::vector<qint64> offsets_; // offsets_[i]: where line i * kStrideLines starts

    // The open file's bytes for line().
    std::unique_ptr<QFile> mapped_;
    QByteArray unmapped_; // when mapping is not possible
    const char* data_ = nullptr;
    mutable qint64 cursorLine_ = 0;
    mutable qint64 cursorOffset_ = 0;
};

} // namespace pelago
