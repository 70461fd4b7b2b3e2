/*
 * Finds a calculation's files from the "Source" setting and reads the line count.
 * `findLineCountFile` may lengthen the base path, so the data file should be looked up with the
 * path it leaves behind.
 */
#include "wave_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pelago {

QString WaveSource::basePathFor(const QString& appRoot, const QString& source) {
    QString relative = source;
    relative.replace(u'\\', u'/');
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    // `filePath` returns an absolute path unchanged, so a leading separator left in place would
    // bypass `appRoot`.
    return QDir(appRoot).filePath(relative);
}

QString WaveSource::existingPath(const QString& path) {
    const QFileInfo info(path);
    if (info.exists()) return path;
    // Only the file name is matched loosely; the folder part must already be spelled exactly.
    const QDir dir = info.dir();
    const QString name = info.fileName();
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return path;
}

QString WaveSource::findLineCountFile(QString* basePath) {
    for (int blanks = 0;; ++blanks) {
        const QString candidate = existingPath(*basePath + QStringLiteral(".cs_"));
        if (QFileInfo(candidate).isFile()) return candidate;
        if (blanks == kMaxAppendedBlanks) return {};
        *basePath += u' ';
    }
}

qint64 WaveSource::readLineCount(const QString& lineCountPath) {
    QFile file(lineCountPath);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray first = file.readLine(256).trimmed();
    bool ok = false;
    const qint64 count = first.toLongLong(&ok);
    // Text after the digits, as in "120 x", also gives 0.
    return ok ? count : 0;
}

} // namespace pelago
