/*
 * Lists the raw files one folder level down, sorted by folder and then by file name, and
 * recognizes the latest download by the time in its name.
 */
#include "local_file_list.h"

#include <QDir>

namespace pelago {

QStringList LocalFileList::scan(const QString& rawFolder) {
    QStringList items;
    const QDir raw(rawFolder);
    // An empty path would make QDir stand for the current directory.
    if (rawFolder.isEmpty() || !raw.exists()) return items;
    for (const QString& sub : raw.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir dir(raw.filePath(sub));
        for (const QString& file : dir.entryList({QStringLiteral("*.hyr")}, QDir::Files, QDir::Name))
            items.append(sub + u'/' + file);
    }
    return items;
}

bool LocalFileList::isLatestDownload(const QString& itemText, const QString& lastDownloadTime) {
    // Without the empty check, an empty time would be found at position 1 of any non-empty item.
    return !lastDownloadTime.isEmpty() && itemText.indexOf(lastDownloadTime, 1) >= 1;
}

} // namespace pelago
