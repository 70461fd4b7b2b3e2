/*
 * Keeps a CSV's line count in a small file beside it, so that ensure has to read through the whole
 * CSV only when that file is missing.
 */
#include "line_count_file.h"

#include "common/atomic_file.h"

#include <QFile>

namespace pelago {

QString LineCountFile::pathFor(const QString& csvPath) {
    if (csvPath.isEmpty()) return {};
    QString path = csvPath;
    path[path.size() - 1] = QLatin1Char('_');
    return path;
}

qint64 LineCountFile::read(const QString& csvPath) {
    QFile file(pathFor(csvPath));
    if (!file.exists()) return -1;
    if (!file.open(QIODevice::ReadOnly)) return 0;
    bool ok = false;
    const qint64 count = file.readLine(64).trimmed().toLongLong(&ok);
    return ok ? count : 0;
}

bool LineCountFile::write(const QString& csvPath, qint64 lineCount) {
    return writeFileAtomically(pathFor(csvPath), QByteArray::number(lineCount) + "\r\n");
}

qint64 LineCountFile::countLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    constexpr qint64 kChunkBytes = 1 << 16;
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    qint64 lines = 0;
    // Starts as a line end so that an empty file has 0 lines; a file with one line end and text
    // after it counts 2.
    char last = '\n';
    for (;;) {
        const qint64 got = file.read(chunk.data(), kChunkBytes);
        if (got <= 0) break;
        const char* begin = chunk.constData();
        lines += std::count(begin, begin + got, '\n');
        last = begin[got - 1];
    }
    if (last != '\n') ++lines;
    return lines;
}

qint64 LineCountFile::ensure(const QString& csvPath) {
    const qint64 cached = read(csvPath);
    // Only -1 leads to counting: a count file without a valid number gives 0, which is returned as
    // it is.
    if (cached >= 0) return cached;
    const qint64 counted = countLines(csvPath);
    if (counted < 0) return 0;
    // The count is returned whether or not this succeeds; without the file the next call counts
    // again.
    write(csvPath, counted);
    return counted;
}

} // namespace pelago
