/*
 * Gives the NetCDF library a file name to write to and delivers the result to the real target.
 * open() prefers the temporary file of the replacing writer and falls back to a staging file;
 * commit() copies a staged file across before it completes the replacement.
 */
#include "netcdf_target.h"

#include <QDir>
#include <QFile>

namespace pelago {

NetcdfTarget::NetcdfTarget(const QString& targetPath)
    : replacing_(targetPath, ReplacingFile::Flush::ToDisk),
      staging_(QDir::temp().filePath(QStringLiteral("pelago-XXXXXX.nc"))) {}

bool NetcdfTarget::open() {
    if (!replacing_.open()) {
        error_ = replacing_.errorString();
        return false;
    }
    writingPath_ = replacing_.temporaryPath();
    // An empty name means the target offers no file to write by name.
    if (!writingPath_.isEmpty()) return true;
    if (!staging_.open()) {
        error_ = staging_.errorString();
        replacing_.cancelWriting();
        return false;
    }
    writingPath_ = staging_.fileName();
    return true;
}

bool NetcdfTarget::commit() {
    // Equal names mean the staging file was used.
    if (writingPath_ == staging_.fileName()) {
        QFile source(writingPath_);
        if (!source.open(QIODevice::ReadOnly)) {
            error_ = source.errorString();
            replacing_.cancelWriting();
            return false;
        }
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 got; (got = source.read(block.data(), block.size())) != 0;) {
            // A short write counts as a failure, like a read error.
            if (got < 0 || replacing_.device().write(block.constData(), got) != got) {
                error_ = got < 0 ? source.errorString() : replacing_.errorString();
                replacing_.cancelWriting();
                return false;
            }
        }
    }
    if (!replacing_.commit()) {
        error_ = replacing_.errorString();
        return false;
    }
    return true;
}

} // namespace pelago
