/*
 * Replaces a file's whole content through QSaveFile; after a failed open, short write or failed
 * commit the old file remains.
 */
#include "atomic_file.h"

#include <QSaveFile>

namespace pelago {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace pelago
