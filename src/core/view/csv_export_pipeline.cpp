#include "csv_export_pipeline.h"

#include "chunk_lines.h"
#include "data_csv_writer.h"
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

struct Chunk {
    explicit Chunk(const DataLineFormat& lineFormat) : lines(lineFormat) {}

    // Input
    PageChunk pages;
    qint64 recordsBefore = 0;
    std::optional<DataValue> previous;
    // Output
    ChunkLines lines;
    // Hand-over
    bool inFlight = false;
    QSemaphore decoded;
};

void decodeChunk(Chunk& chunk, quint8 recordStart)
{
    chunk.lines.clear();
    RecordWalker walker(recordStart, chunk.lines, chunk.recordsBefore, chunk.previous);
    for (int i = 0; i < chunk.pages.pageCount; ++i)
        walker.walkPage(chunk.pages.page(i), chunk.pages.wordsOf(i));
}

bool isRecordStart(quint8 tag, quint8 recordStart)
{
    return record_tag::channelOf(tag) == recordStart && tag != record_tag::kEmpty && tag != record_tag::kTimeJump;
}

// The record starts among `count` words.
int recordStartsIn(const uchar* words, int count, quint8 recordStart)
{
    int starts = 0;
    for (int w = 0; w < count; ++w)
        starts += isRecordStart(words[w * kWordBytes], recordStart);
    return starts;
}

// The first record start among `count` words, or `count`.
int firstRecordStartIn(const uchar* words, int count, quint8 recordStart)
{
    int w = 0;
    while (w < count && !isRecordStart(words[w * kWordBytes], recordStart))
        ++w;
    return w;
}

// The last word of words[from..count) whose tag is in the decoding table, or null.
const uchar* lastTableWordIn(const uchar* words, int from, int count)
{
    for (int w = count - 1; w >= from; --w) {
        if (record_tag::isKnownChannel(words[w * kWordBytes]))
            return words + w * kWordBytes;
    }
    return nullptr;
}

// Moves the walk's state over a chunk by its tags alone: the records started and the last value a
// word of the table gave after the file's first record start (what a repeating tag repeats).
void scanChunk(const PageChunk& pages, quint8 recordStart, qint64& records, std::optional<DataValue>& previous)
{
    const uchar* lastValue = nullptr;
    for (int i = 0; i < pages.pageCount; ++i) {
        const uchar* words = pages.page(i) + kHeaderBytes;
        const int count = pages.wordsOf(i);
        const int valuesFrom = records > 0 ? 0 : firstRecordStartIn(words, count, recordStart);
        records += recordStartsIn(words, count, recordStart);
        if (const uchar* last = lastTableWordIn(words, valuesFrom, count))
            lastValue = last;
    }
    double value;
    if (lastValue) {
        const quint32 word = wordAt(lastValue);
        if (tableValue(tagOf(word), value24Of(word), value))
            previous = DataValue{tagOf(word), value24Of(word), value};
    }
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

    OpenLine pending; // the line of a record started in an earlier chunk, waiting for its last values
    bool hasPending = false;
    auto collect = [&](Chunk& chunk) {
        chunk.decoded.acquire();
        chunk.inFlight = false;
        const ChunkLines& lines = chunk.lines;
        if (hasPending)
            pending.append(lines.continuation);
        if (!lines.startedAny)
            return;
        if (hasPending) {
            const TextBuffer& ended = pending.end(format);
            writer.writeLines(ended.data(), ended.size(), 1);
        }
        writer.writeLines(lines.text.data(), lines.openLineAt, lines.endedLines);
        pending.clear();
        pending.text.append(lines.text.data() + lines.openLineAt, lines.text.size() - lines.openLineAt);
        pending.state = lines.openLine;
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
    if (hasPending) {
        const TextBuffer& ended = pending.end(format);
        writer.writeLines(ended.data(), ended.size(), 1);
    }
    result.recordCount = records;
    if (onProgress)
        onProgress(result.dataBytes, result.dataBytes);
    return result;
}

} // namespace pelago
