#pragma once

#include <QByteArray>
#include <QSemaphore>
#include <QString>
#include <QThreadPool>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace pelago {

// Writes the values of one-dimensional double variables of a closed NetCDF-4 file chunk by
// chunk, shuffled and deflated on a thread pool and stored as they are in the file's datasets
// (the library would compress every chunk on the writing thread). The variables must have been
// defined as this writer stores them: chunks of `chunkLength` values, byte shuffling then deflate
// at `level`, native doubles; open() checks that. Chunks are stored in the order given, each
// variable's in turn, growing the variable's length; a variable's last chunk may be short.
class DeflatedChunkWriter {
  public:
    DeflatedChunkWriter(size_t chunkLength, int level, int threads);
    ~DeflatedChunkWriter(); // closes the file (a file given up on may be incomplete)
    DeflatedChunkWriter(const DeflatedChunkWriter&) = delete;
    DeflatedChunkWriter& operator=(const DeflatedChunkWriter&) = delete;

    // Opens the file at `path` for the variables `names`, referred to by their index from then on.
    bool open(const QString& path, const std::vector<QByteArray>& names);
    // The next `count` values (at most chunkLength) of `variable`.
    void write(int variable, const double* values, size_t count);
    // Stores what is pending and closes the file.
    bool close();

    bool ok() const { return error_.isEmpty(); }
    QString errorString() const { return error_; }

  private:
    struct Job;
    void store(Job& job);
    void fail(const QString& why);

    size_t chunkLength_;
    int level_;
    size_t maxPending_;
    std::int64_t file_ = -1; // HDF5 ids
    std::vector<std::int64_t> datasets_;
    std::vector<qint64> lengths_;              // values stored so far, per variable
    std::deque<std::unique_ptr<Job>> pending_; // oldest first
    std::vector<std::unique_ptr<Job>> spare_;  // done with, their buffers kept
    QThreadPool pool_;                         // last: it waits for the jobs in flight before they go
    QString error_;
};

} // namespace pelago
