/*
 * Wraps a temporary file that is created by open(), filled through device() and ended by commit()
 * or cancelWriting(). commit() flushes, syncs if asked, closes and renames in that order, and a
 * failure at any step leaves the old target in place.
 */
#include "replacing_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace pelago {

ReplacingFile::ReplacingFile(const QString& targetPath, Flush flush)
    : targetPath_(targetPath), flush_(flush), temporary_(targetPath + QStringLiteral(".XXXXXX")) {}

bool ReplacingFile::open() {
    if (!temporary_.open()) return false;
    // Temporary files are private to their owner; the finished file gets the usual permissions.
    temporary_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther);
    return true;
}

bool ReplacingFile::commit() {
    // Qt's own buffer has to be emptied first, since fdatasync() covers only what has reached the
    // file handle.
    if (!temporary_.flush()) return false;
    if (flush_ == Flush::ToDisk && ::fdatasync(temporary_.handle()) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    temporary_.close();
    if (std::rename(QFile::encodeName(temporary_.fileName()).constData(),
                    QFile::encodeName(targetPath_).constData()) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    temporary_.setAutoRemove(false); // it is the target now
    return true;
}

void ReplacingFile::cancelWriting() {
    temporary_.close();
    temporary_.remove();
}

} // namespace pelago
