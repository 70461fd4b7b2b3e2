#pragma once

#include <QString>

namespace pelago {

// Where the data of a calculation lies: the data CSV (<base>.CSV) and its line-count file
// (<base>.cs_) that the main program keeps beside it. Names are matched without regard to case,
// as the main program names them on a system that ignores it.
class WaveSource {
  public:
    static constexpr int kMaxAppendedBlanks = 20;

    // The "Source" setting is relative to the application folder and starts with a separator
    // ("\" from older installations is accepted).
    static QString basePathFor(const QString& appRoot, const QString& source);

    // A setting cannot keep trailing blanks, so the name may have lost some: blanks are appended
    // to `basePath` one at a time (at most 20) until <base>.cs_ exists. Returns that file, or an
    // empty text; `basePath` keeps the blanks tried.
    static QString findLineCountFile(QString* basePath);
    // The first line as a decimal integer; 0 when it cannot be read.
    static qint64 readLineCount(const QString& lineCountPath);

    // The existing file whose name matches the last part of `path` without regard to case (the exact
    // name first); `path` itself when there is none.
    static QString existingPath(const QString& path);
    static QString dataFilePath(const QString& basePath) {
        return existingPath(basePath + QStringLiteral(".CSV"));
    }
};

} // namespace pelago
