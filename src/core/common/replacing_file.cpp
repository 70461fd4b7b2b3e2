/*
 * Hands the writer one device and hides where its bytes go: into a temporary file that commit()
 * renames over the target, or straight into a device, a pipe or standard output. The constructor
 * settles the kind once, and the later methods branch on it. The order is open(), writing, then
 * either commit() or cancelWriting().
 */
#include "replacing_file.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace pelago {

namespace {

// The path that a write to `path` reaches: symbolic links followed, also a dangling one (whose
// target is then created).
QString followLinks(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    // canonicalFilePath() is empty for a file that does not exist, so a dangling link needs the
    // target stored in it.
    if (info.exists()) return info.canonicalFilePath();
    return info.symLinkTarget();
}

QString systemError() {
    // Reads errno, so it must run before another call can overwrite it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

ReplacingFile::ReplacingFile(const QString& targetPath, Flush flush)
    : targetPath_(targetPath == QLatin1String(kStandardOutput) ? targetPath : followLinks(targetPath)),
      flush_(flush), kind_(Kind::Plain) {
    if (targetPath_ == QLatin1String(kStandardOutput)) {
        kind_ = Kind::StandardOutput;
        return;
    }
    struct stat st {};
    // A failed stat, as for a target not yet there, counts as plain; if the folder is unusable,
    // open() reports it.
    if (::stat(QFile::encodeName(targetPath_).constData(), &st) != 0 || S_ISREG(st.st_mode)) {
        // The temporary file sits in the target's own folder because rename() cannot cross file
        // systems.
        temporary_.setFileTemplate(targetPath_ + QStringLiteral(".XXXXXX"));
    } else if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
        kind_ = Kind::WriteThrough;
        direct_.setFileName(targetPath_);
    } else {
        kind_ = Kind::Refused;
        error_ = QStringLiteral("not a plain file, a device or a pipe");
    }
}

QString ReplacingFile::shownName(const QString& targetPath) {
    return targetPath == QLatin1String(kStandardOutput) ? QStringLiteral("standard output") : targetPath;
}

QFileDevice& ReplacingFile::device() {
    if (kind_ == Kind::Plain) return temporary_;
    return direct_;
}

QString ReplacingFile::errorString() const {
    if (!error_.isEmpty()) return error_;
    return kind_ == Kind::Plain ? temporary_.errorString() : direct_.errorString();
}

bool ReplacingFile::open() {
    switch (kind_) {
    case Kind::Refused:
        return false;
    case Kind::StandardOutput:
        // DontCloseHandle keeps stdout open for the rest of the process after close().
        return direct_.open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    case Kind::WriteThrough:
        return direct_.open(QIODevice::WriteOnly);
    case Kind::Plain:
        break;
    }
    if (!temporary_.open()) return false;
    // Temporary files are private to their owner; the finished file gets the usual permissions.
    temporary_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther);
    return true;
}

bool ReplacingFile::commit() {
    if (kind_ != Kind::Plain) {
        // A device reports a failed write (a full disk, /dev/full) only when the data leaves.
        const bool flushed = direct_.flush() && (kind_ != Kind::StandardOutput || std::fflush(stdout) == 0);
        // error_ takes precedence in errorString(), so it is set only where the device has no
        // error of its own to show.
        if (!flushed && direct_.error() == QFileDevice::NoError) error_ = systemError();
        direct_.close();
        return flushed;
    }
    // A failure from here on leaves auto-removal switched on, so the temporary file disappears
    // with this object and the target stays untouched.
    if (!temporary_.flush()) {
        error_ = systemError(); // the last buffered lines met a full disk
        return false;
    }
    // flush() only hands the data to the system; fdatasync() waits until it is on the disk, which
    // must happen before the rename.
    if (flush_ == Flush::ToDisk && ::fdatasync(temporary_.handle()) != 0) {
        error_ = systemError();
        return false;
    }
    temporary_.close();
    // std::rename replaces an existing target in one step, whereas QFile::rename refuses when the
    // new name is taken.
    if (std::rename(QFile::encodeName(temporary_.fileName()).constData(),
                    QFile::encodeName(targetPath_).constData()) != 0) {
        error_ = systemError();
        return false;
    }
    temporary_.setAutoRemove(false); // it is the target now
    return true;
}

void ReplacingFile::cancelWriting() {
    if (kind_ != Kind::Plain) {
        direct_.close();
        return;
    }
    temporary_.close();
    temporary_.remove();
}

} // namespace pelago
