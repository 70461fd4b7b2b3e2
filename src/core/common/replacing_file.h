#pragma once

#include <QString>
#include <QTemporaryFile>

namespace pelago {

// A file written under a temporary name beside its target and renamed over the target only once
// complete, so the target never holds a partial file and a failed or cancelled write leaves
// nothing behind.
//
// Flush::ToDisk forces the data to the disk before the rename, as a saved document needs. With
// Flush::Skip a power cut soon after the rename may leave the target short (the rename can reach
// the disk before the data): for files that are made again from their source, where the flush
// would cost about as much as making them.
class ReplacingFile {
  public:
    enum class Flush { ToDisk, Skip };

    ReplacingFile(const QString& targetPath, Flush flush);

    // Creates the temporary file; false with errorString() when it cannot.
    bool open();
    QFileDevice& device() { return temporary_; }
    // Writes out what is buffered, flushes as asked and renames over the target.
    bool commit();
    // Drops the temporary file.
    void cancelWriting();
    QString errorString() const { return error_.isEmpty() ? temporary_.errorString() : error_; }

  private:
    QString targetPath_;
    Flush flush_;
    QTemporaryFile temporary_;
    QString error_;
};

} // namespace pelago
