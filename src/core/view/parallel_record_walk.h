#pragma once

#include "data_record.h"
#include "page_walk.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace pelago {

struct ParallelRecordWalkOptions {
    int threads = QThread::idealThreadCount();
    int pagesPerChunk = 16;
};

// A chunk of pages with what a walk of it needs to know of the pages before: how many records
// started there and the last value (what a repeating tag repeats).
struct RecordChunk {
    PageChunk pages;
    qint64 recordsBefore = 0;
    std::optional<DataValue> previous;
};

// Moves a walk's state over a chunk by its tags alone: the records started and the last value a
// word of the table gave after the file's first record start.
void scanRecordChunk(const PageChunk& pages, quint8 recordStart, qint64& records,
                     std::optional<DataValue>& previous);

// Walks the records of a raw file on all cores. The walk's pages are read in chunks; a quick look
// at each chunk's tags (scanRecordChunk) tells how many records started before the next one and
// which value came last, so every chunk can be walked on a pool thread on its own:
// decode(work, chunk) fills a `Work` (made by makeWork()) from a RecordChunk. collect(work) then
// runs on the calling thread, chunk by chunk in file order; it joins what runs on from one chunk
// into the next. A fixed ring of chunks bounds the memory. The walk ends early, returning false,
// once stop() says so (checked before each chunk is read). `records` is the count walked.
template <class MakeWork, class Decode, class Collect, class Stop, class Progress>
bool walkRecordsInParallel(PageWalk& walk, const ParallelRecordWalkOptions& options, MakeWork makeWork,
                           Decode decode, Collect collect, Stop stop, Progress progress, qint64& records) {
    using Work = decltype(makeWork());
    struct Slot {
        explicit Slot(MakeWork& make) : work(make()) {}
        RecordChunk chunk;
        Work work;
        bool inFlight = false;
        QSemaphore decoded;
    };
    const quint8 recordStart = walk.channels().recordStart();
    const int threads = std::max(options.threads, 1);
    // Two chunks per thread keep every thread busy while this one reads the next.
    std::vector<std::unique_ptr<Slot>> ring;
    for (int i = 0; i < 2 * threads + 1; ++i)
        ring.push_back(std::make_unique<Slot>(makeWork));
    QThreadPool pool; // declared after the ring: it waits for the chunks in flight before they go
    pool.setMaxThreadCount(threads);
    auto finish = [&collect](Slot& slot) {
        slot.decoded.acquire();
        slot.inFlight = false;
        collect(slot.work);
    };

    records = 0;
    std::optional<DataValue> previous;
    size_t next = 0; // the ring slot to fill next; after it come the chunks in flight, oldest first
    for (;;) {
        Slot& slot = *ring[next];
        if (slot.inFlight) finish(slot);
        if (stop()) return false;
        if (!walk.next(slot.chunk.pages, std::max(options.pagesPerChunk, 1))) break;
        slot.chunk.recordsBefore = records;
        slot.chunk.previous = previous;
        scanRecordChunk(slot.chunk.pages, recordStart, records, previous);
        slot.inFlight = true;
        pool.start([&slot, &decode] {
            decode(slot.work, slot.chunk);
            slot.decoded.release();
        });
        next = (next + 1) % ring.size();
        progress(walk.position());
    }
    for (size_t k = 0; k < ring.size(); ++k) {
        Slot& slot = *ring[(next + k) % ring.size()];
        if (slot.inFlight) finish(slot);
    }
    return true;
}

} // namespace pelago
