#pragma once

#include <QString>

namespace pelago {

// The line count of a data CSV (header line included), cached beside it: the CSV path with its
// last character replaced by "_" ("name.CS_"), whose first line is the count in decimal.
class LineCountFile {
  public:
    static QString pathFor(const QString& csvPath);
    // The cached count: -1 when there is no line-count file, 0 when it cannot be read as a number.
    static qint64 read(const QString& csvPath);
    // Writes `lineCount` as the only line (CR LF), replacing a file of that name.
    static bool write(const QString& csvPath, qint64 lineCount);
    // Counts the lines of a text file (a last line without a line end counts); -1 when unreadable.
    static qint64 countLines(const QString& path);
    // The cached count, or else counts the CSV's lines and writes the cache (the data page's rule).
    static qint64 ensure(const QString& csvPath);
};

} // namespace pelago
