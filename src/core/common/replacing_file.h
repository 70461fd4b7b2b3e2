#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryFile>

namespace pelago {

// A file written under a temporary name beside its target and renamed over the target only once
// complete, so the target never holds a partial file and a failed or cancelled write leaves
// nothing behind.
//
// Only a plain file is ever replaced. A symbolic link is followed, so the link stays and its
// target gets the new content. A character device or a FIFO (a terminal, /dev/null, a pipe) is
// written through in place, since renaming over it would destroy it; any other kind of file
// (directory, socket, block device) is refused. The target kStandardOutput ("-") writes to the
// process's standard output.
//
// Flush::ToDisk forces the data to the disk before the rename, as a saved document needs. With
// Flush::Skip a power cut soon after the rename may leave the target short (the rename can reach
// the disk before the data): for files that are made again from their source, where the flush
// would cost about as much as making them.
class ReplacingFile {
  public:
    enum class Flush { ToDisk, Skip };
    static constexpr auto kStandardOutput = "-";

    ReplacingFile(const QString& targetPath, Flush flush);

    // `targetPath` as messages name it: "standard output" for kStandardOutput.
    static QString shownName(const QString& targetPath);

    // Creates the temporary file (or opens the target that is written through); false with
    // errorString() when it cannot.
    bool open();
    QFileDevice& device();
    // Writes out what is buffered, flushes as asked and renames over the target.
    bool commit();
    // Drops the temporary file. What was written through to a device cannot be taken back.
    void cancelWriting();
    QString errorString() const;
    // The file that receives the content: the target with its symbolic links followed.
    QString resolvedTarget() const { return targetPath_; }
    // The temporary file's path once open() succeeded, for writers that open files by name (and
    // write nothing through device()); empty when the content goes to a device, a pipe or
    // standard output.
    QString temporaryPath() const { return kind_ == Kind::Plain ? temporary_.fileName() : QString(); }

  private:
    enum class Kind { Plain, WriteThrough, StandardOutput, Refused };

    QString targetPath_;
    Flush flush_;
    Kind kind_;
    QTemporaryFile temporary_;
    QFile direct_;
    QString error_;
};

} // namespace pelago
