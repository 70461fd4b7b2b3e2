#include "csv_export_pipeline.h"

#include "data_csv_writer.h"
#include "data_line_format.h"
#include "page_layout.h"
#include "page_walk.h"
#include "record_tag.h"
#include "record_walker.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <vector>

namespace pelago {

namespace {

using page_layout::kWordBytes;
using page_layout::kHeaderBytes;
// Progress goes out in at most about this many steps, however large the file.
constexpr int kProgressSteps = 200;

// Record lines collected in a growing buffer that is reused from chunk to chunk.
struct LineText {
    std::vector<char> bytes;
    qint64 used = 0;
    qint64 lines = 0;

    void clear() { used = lines = 0; }
    void append(DataLineFormat& format, const DataRecord& record)
    {
        const qint64 worst = DataLineFormat::maxLineBytes(record);
        if (qint64(bytes.size()) - used < worst) // typical lines are far shorter than the bound
            bytes.resize(size_t(std::max(2 * qint64(bytes.size()), used + worst)));
        char* const at = bytes.data() + used;
        used += format.writeRecord(at, record) - at;
        ++lines;
    }
};

struct Chunk {
    explicit Chunk(const DataLineFormat& lineFormat) : format(lineFormat) {}

    // Input
    PageChunk pages;
    qint64 recordsBefore = 0;
    std::optional<DataValue> previous;
    // Output
    DataLineFormat format;
    LineText text;                       // the records that start and end here
    std::vector<DataValue> continuation; // words that end the record started before
    bool startedAny = false;
    DataRecord openRecord;               // the last record started here, ended by later chunks
    // Hand-over
    bool inFlight = false;
    QSemaphore decoded;
};

void decodeChunk(Chunk& chunk, quint8 recordStart)
{
    chunk.text.clear();
    RecordWalker walker(
        recordStart, [&chunk](DataRecord& record) { chunk.text.append(chunk.format, record); }, chunk.recordsBefore,
        chunk.previous);
    for (int i = 0; i < chunk.pages.pageCount; ++i)
        walker.walkPage(chunk.pages.page(i), chunk.pages.wordsOf(i));
    chunk.startedAny = walker.startedAny();
    chunk.continuation.assign(walker.continuation().begin(), walker.continuation().end());
    walker.takeOpenRecord(chunk.openRecord);
}

// Moves the walk's state over a chunk by its tags alone: the records started and the last value a
// word of the table gave (what a repeating tag repeats).
void scanChunk(const PageChunk& pages, quint8 recordStart, qint64& records, std::optional<DataValue>& previous)
{
    const uchar* lastValue = nullptr;
    for (int i = 0; i < pages.pageCount; ++i) {
        const uchar* word = pages.page(i) + kHeaderBytes;
        for (int w = pages.wordsOf(i); w > 0; --w, word += kWordBytes) {
            const quint8 tag = word[0];
            if (tag == record_tag::kEmpty || tag == record_tag::kTimeJump)
                continue;
            if (record_tag::channelOf(tag) == recordStart)
                ++records;
            if (records > 0 && record_tag::isKnownChannel(tag))
                lastValue = word;
        }
    }
    double value;
    if (lastValue && tableValue(lastValue, value24Of(lastValue), value))
        previous = DataValue{lastValue[0], value24Of(lastValue), value};
}

} // namespace

DecodeResult CsvExportPipeline::run(const QString& rawFilePath, DataCsvWriter& writer, const DataLineFormat& format,
                                    const RawFileDecoder::StartSink& onStart,
                                    const RawFileDecoder::ProgressSink& onProgress,
                                    const std::atomic_bool* cancelRequested, const CsvExportPipelineOptions& options)
{
    PageWalk walk(rawFilePath);
    DecodeResult result = DecodeResult::startOf(walk);
    if (!result.opened)
        return result;
    if (onStart)
        onStart(result);
    const quint8 recordStart = result.channels.recordStart();
    const int threads = std::max(options.threads, 1);

    // Two chunks per thread keep every thread busy while this one reads the next.
    std::vector<std::unique_ptr<Chunk>> ring;
    for (int i = 0; i < 2 * threads + 1; ++i)
        ring.push_back(std::make_unique<Chunk>(format));
    QThreadPool pool; // declared after the ring: it waits for the chunks in flight before they go
    pool.setMaxThreadCount(threads);

    DataLineFormat stitchFormat(format);
    LineText stitched;
    DataRecord pending; // a record started in an earlier chunk, waiting for its last words
    bool hasPending = false;
    auto writePending = [&] {
        stitched.clear();
        stitched.append(stitchFormat, pending);
        writer.writeLines(stitched.bytes.data(), stitched.used, stitched.lines);
    };
    auto collect = [&](Chunk& chunk) {
        chunk.decoded.acquire();
        chunk.inFlight = false;
        if (hasPending) {
            for (const DataValue& value : chunk.continuation)
                pending.add(value);
        }
        if (!chunk.startedAny)
            return;
        if (hasPending)
            writePending();
        writer.writeLines(chunk.text.bytes.data(), chunk.text.used, chunk.text.lines);
        std::swap(pending, chunk.openRecord);
        hasPending = true;
    };

    qint64 records = 0;
    std::optional<DataValue> previous;
    qint64 reported = 0; // bytes last reported as done
    size_t next = 0; // the ring slot to fill next; after it come the chunks in flight, oldest first
    for (;;) {
        Chunk& chunk = *ring[next];
        if (chunk.inFlight)
            collect(chunk);
        if (cancelRequested && cancelRequested->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return result;
        }
        if (!walk.next(chunk.pages, std::max(options.pagesPerChunk, 1)))
            break;
        chunk.recordsBefore = records;
        chunk.previous = previous;
        scanChunk(chunk.pages, recordStart, records, previous);
        chunk.inFlight = true;
        pool.start([&chunk, recordStart] {
            decodeChunk(chunk, recordStart);
            chunk.decoded.release();
        });
        next = (next + 1) % ring.size();
        if (onProgress && walk.position() - reported >= result.dataBytes / kProgressSteps) {
            reported = walk.position();
            onProgress(reported, result.dataBytes);
        }
    }
    for (size_t k = 0; k < ring.size(); ++k) {
        Chunk& chunk = *ring[(next + k) % ring.size()];
        if (chunk.inFlight)
            collect(chunk);
    }
    if (hasPending)
        writePending();
    result.recordCount = records;
    if (onProgress)
        onProgress(result.dataBytes, result.dataBytes);
    return result;
}

} // namespace pelago
