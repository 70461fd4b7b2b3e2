/*
 * Compresses chunks of doubles on a thread pool and appends the finished bytes to HDF5 datasets
 * from the calling thread. After open() has checked each dataset's layout, write() copies values
 * into a job and queues it, store() waits for that job and writes its bytes, and close() drains
 * the queue. Jobs are stored in the order they were queued, whichever finishes first, so a
 * variable's chunks land in sequence. The pool threads touch nothing but their job's buffers; the
 * HDF5 calls stay on the caller's thread. The first error is kept, and later writes do nothing.
 */
#include "deflated_chunk_writer.h"

#include <QFile>

#include <hdf5.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace pelago {

// The header keeps the ids as std::int64_t, and close() binds hid_t references to them, so both
// must be the same type.
static_assert(std::is_same_v<hid_t, std::int64_t>);
// Chunks bypass the library's type conversion: the bytes in memory are the bytes in the file.
static_assert(std::endian::native == std::endian::little && sizeof(double) == 8);

namespace {

constexpr size_t kValueBytes = sizeof(double);

// HDF5's shuffle filter: the first bytes of all values, then all their second bytes, and so on,
// which lets deflate find the runs in the slowly changing high bytes.
void shuffle(const double* values, size_t count, uchar* into) {
    const auto* bytes = reinterpret_cast<const uchar*>(values);
    // With count = 3, byte 1 of value 2 moves from position 2 * 8 + 1 = 17 to 1 * 3 + 2 = 5.
    for (size_t i = 0; i < count; ++i)
        for (size_t b = 0; b < kValueBytes; ++b)
            into[b * count + i] = bytes[i * kValueBytes + b];
}

// Whether `dataset` is stored as this writer stores its chunks.
bool storedAsExpected(hid_t dataset, size_t chunkLength, int level) {
    bool expected = false;
    const hid_t type = H5Dget_type(dataset);
    const hid_t space = H5Dget_space(dataset);
    const hid_t creation = H5Dget_create_plist(dataset);
    // Readers undo the filters recorded in the dataset, whatever was really written, so another
    // type, chunk length or filter order would make them decode wrong values.
    if (type >= 0 && space >= 0 && creation >= 0 && H5Tequal(type, H5T_NATIVE_DOUBLE) > 0 &&
        H5Sget_simple_extent_ndims(space) == 1 && H5Pget_layout(creation) == H5D_CHUNKED &&
        H5Pget_nfilters(creation) == 2) {
        hsize_t chunk = 0;
        unsigned flags = 0, config = 0, parameters[4] = {};
        size_t parameterCount = 4;
        char name[64];
        const bool chunked = H5Pget_chunk(creation, 1, &chunk) == 1 && chunk == chunkLength;
        const bool shuffled = H5Pget_filter2(creation, 0, &flags, &parameterCount, parameters, sizeof name,
                                             name, &config) == H5Z_FILTER_SHUFFLE;
        // H5Pget_filter2 takes the array's capacity here and returns the number of parameters, so
        // it is set again before the second call.
        parameterCount = 4;
        const bool deflated = H5Pget_filter2(creation, 1, &flags, &parameterCount, parameters, sizeof name,
                                             name, &config) == H5Z_FILTER_DEFLATE &&
                              parameterCount >= 1 && parameters[0] == unsigned(level);
        expected = chunked && shuffled && deflated;
    }
    for (const auto& [id, close] :
         {std::pair{type, &H5Tclose}, std::pair{space, &H5Sclose}, std::pair{creation, &H5Pclose}})
        if (id >= 0) close(id);
    return expected;
}

} // namespace

// A chunk on its way: its values, shuffled and deflated on a pool thread.
struct DeflatedChunkWriter::Job {
    int variable = 0;
    size_t count = 0;
    std::vector<double> values;
    std::vector<uchar> shuffled;
    std::vector<uchar> packed;
    uLongf packedBytes = 0;
    bool deflated = false;
    // Released once by run() and acquired once by store(), so it is back at 0 when the job is
    // reused.
    QSemaphore done;

    void run(int level) {
        shuffle(values.data(), values.size(), shuffled.data());
        // compress2 reads the capacity from this variable and overwrites it with the compressed
        // size; a reused job must start from the full capacity again.
        packedBytes = uLongf(packed.size());
        deflated =
            compress2(packed.data(), &packedBytes, shuffled.data(), uLong(shuffled.size()), level) == Z_OK;
        // Released after a failed deflate too, or store() would wait forever.
        done.release();
    }
};

// Twice as many chunks as threads may be pending, so 4 threads get up to 8 and have work queued
// while the caller waits for the oldest. A count below 1 is taken as 1.
DeflatedChunkWriter::DeflatedChunkWriter(size_t chunkLength, int level, int threads)
    : chunkLength_(chunkLength), level_(level), maxPending_(2 * size_t(std::max(threads, 1))) {
    pool_.setMaxThreadCount(std::max(threads, 1));
}

DeflatedChunkWriter::~DeflatedChunkWriter() {
    // Running jobs hold plain pointers into pending_, so they must end before the members go.
    pool_.waitForDone();
    for (hid_t dataset : datasets_)
        if (dataset >= 0) H5Dclose(dataset);
    if (file_ >= 0) H5Fclose(file_);
}

void DeflatedChunkWriter::fail(const QString& why) {
    if (error_.isEmpty()) error_ = why;
}

bool DeflatedChunkWriter::open(const QString& path, const std::vector<QByteArray>& names) {
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr); // failures are reported by what they return
    file_ = H5Fopen(QFile::encodeName(path).constData(), H5F_ACC_RDWR, H5P_DEFAULT);
    if (file_ < 0) {
        fail(QStringLiteral("cannot reopen the file for its values"));
        return false;
    }
    for (const QByteArray& name : names) {
        const hid_t dataset = H5Dopen2(file_, name.constData(), H5P_DEFAULT);
        // Recorded before the check, so that a dataset refused below is still closed later.
        datasets_.push_back(dataset);
        lengths_.push_back(0);
        if (dataset < 0 || !storedAsExpected(dataset, chunkLength_, level_)) {
            fail(QStringLiteral("variable %1 is not stored as expected").arg(QLatin1String(name)));
            return false;
        }
    }
    return true;
}

void DeflatedChunkWriter::write(int variable, const double* values, size_t count) {
    if (!ok() || count == 0) return;
    // A full queue makes the caller wait for the oldest chunk, which bounds the memory in use.
    if (pending_.size() >= maxPending_) {
        store(*pending_.front());
        spare_.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
    std::unique_ptr<Job> job;
    if (spare_.empty()) {
        job = std::make_unique<Job>();
        job->values.resize(chunkLength_);
        job->shuffled.resize(chunkLength_ * kValueBytes);
        // compressBound gives the worst case, so data that does not shrink still fits.
        job->packed.resize(compressBound(uLong(chunkLength_ * kValueBytes)));
    } else {
        job = std::move(spare_.back());
        spare_.pop_back();
    }
    job->variable = variable;
    job->count = std::min(count, chunkLength_);
    std::copy_n(values, job->count, job->values.begin());
    // A short last chunk is stored whole; its tail, past the variable's length, is never read.
    std::fill(job->values.begin() + qsizetype(job->count), job->values.end(), 0.0);
    // The job lives on the heap, so this pointer stays valid when its owner moves into the queue.
    Job* running = job.get();
    pending_.push_back(std::move(job));
    const int level = level_;
    pool_.start([running, level] { running->run(level); });
}

void DeflatedChunkWriter::store(Job& job) {
    // Waits before looking at the error: the caller reuses or frees the job next, so it must not
    // be running even after a failure.
    job.done.acquire();
    if (!ok()) return;
    if (!job.deflated) return fail(QStringLiteral("deflate failed"));
    const hid_t dataset = datasets_[size_t(job.variable)];
    const hsize_t offset = hsize_t(lengths_[size_t(job.variable)]);
    const hsize_t length = offset + job.count;
    // The extent grows first, since a chunk must lie inside it. With 1000 values per chunk and
    // 2000 stored, a last chunk of 500 goes to offset 2000 and the length becomes 2500. Filter
    // mask 0 says that no filter was skipped.
    if (H5Dset_extent(dataset, &length) < 0 ||
        H5Dwrite_chunk(dataset, H5P_DEFAULT, 0, &offset, job.packedBytes, job.packed.data()) < 0)
        return fail(QStringLiteral("cannot write values"));
    lengths_[size_t(job.variable)] = qint64(length);
}

bool DeflatedChunkWriter::close() {
    for (std::unique_ptr<Job>& job : pending_)
        store(*job);
    pending_.clear();
    for (hid_t& dataset : datasets_) {
        if (dataset >= 0 && H5Dclose(dataset) < 0) fail(QStringLiteral("cannot write values"));
        // Marks the id as closed, so the destructor does not close it again.
        dataset = -1;
    }
    if (file_ >= 0 && H5Fclose(file_) < 0) fail(QStringLiteral("cannot close the file"));
    file_ = -1;
    return ok();
}

} // namespace pelago
