#include "csv_export_pipeline.h"

#include "data_csv_writer.h"
#include "data_line_format.h"
#include "page_layout.h"
#include "page_walk.h"
#include "record_tag.h"
#include "record_walker.h"
#include "text_buffer.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <vector>

namespace pelago {

namespace {

using page_layout::kHeaderBytes;
using page_layout::kWordBytes;
// Progress goes out in at most about this many steps, however large the file.
constexpr int kProgressSteps = 200;

// What the end of a record line depends on: the fields written so far and the quantities of the
// record's values.
struct LineState {
    int fields = 0;
    RecordQuantities quantities;
    qint64 timeSeconds = 0; // the record's

    // The room `text` needs is reserved for a whole page at a time (see ChunkLines::beginPage).
    template <quint8 Channel> void addValue(TextBuffer& text, quint32 raw, double value) {
        text.out = DataLineFormat::addValue<Channel>(text.out, raw, value, fields);
        quantities.note<Channel>(value);
    }
};

// A record line not yet ended.
struct OpenLine {
    TextBuffer text;
    LineState state;

    void clear() {
        text.clear();
        state = {};
    }
    // Appends the values that came after these.
    void append(const OpenLine& later) {
        text.append(later.text.data(), later.text.size());
        state.fields += later.state.fields;
        state.quantities.noteLater(later.state.quantities);
    }
    // Ends the line; returns its text.
    const TextBuffer& end(const DataLineFormat& format) {
        text.reserve(DataLineFormat::kMaxEndBytes);
        text.out = format.endLine(text.out, state.fields, state.quantities, state.timeSeconds);
        return text;
    }
};

// Writes the lines of a chunk's records while its words are walked. The values before the chunk's
// first record start end the record started before the chunk: they are kept apart. The line of the
// chunk's last record may go on in later chunks: it is left open at the end of the text.
class ChunkLines {
  public:
    explicit ChunkLines(const DataLineFormat& format) : format_(format) {}

    TextBuffer text;
    qint64 endedLines = 0; // lines in the text before the open one
    qint64 openLineAt = 0; // where the open line starts
    LineState openLine;
    bool startedAny = false; // whether a record started here (the text has an open line)
    OpenLine continuation;   // the values before the first record start
    qint64 earliestTime = 0; // of the records started here, when any
    qint64 latestTime = 0;

    void clear() {
        text.clear();
        endedLines = openLineAt = 0;
        startedAny = false;
        continuation.clear();
    }

    // The walk's receiver. Room for the most a page can add is reserved at its start, so that
    // no single write needs a test: a word may end a line, begin one and add a value.
    void beginPage(int wordCount) {
        constexpr qint64 kMaxWordBytes =
            DataLineFormat::kMaxEndBytes + DataLineFormat::kMaxBeginBytes + DataLineFormat::kMaxValueBytes;
        text.reserve(wordCount * kMaxWordBytes);
        if (!startedAny) continuation.text.reserve(wordCount * DataLineFormat::kMaxValueBytes);
    }
    void startRecord(qint64 number, qint64 timeSeconds) {
        if (startedAny) {
            text.out = format_.endLine(text.out, openLine.fields, openLine.quantities, openLine.timeSeconds);
            ++endedLines;
            earliestTime = std::min(earliestTime, timeSeconds);
            latestTime = std::max(latestTime, timeSeconds);
        } else {
            earliestTime = latestTime = timeSeconds;
        }
        openLineAt = text.size();
        text.out = format_.beginLine(text.out, number, timeSeconds);
        openLine.fields = DataLineFormat::kLeadingFields;
        openLine.quantities.clearQuantities();
        openLine.timeSeconds = timeSeconds;
        startedAny = true;
    }
    template <quint8 Channel> void addValue(quint8, quint32 raw, double value) {
        if (startedAny)
            openLine.addValue<Channel>(text, raw, value);
        else
            continuation.state.addValue<Channel>(continuation.text, raw, value);
    }

  private:
    DataLineFormat format_;
};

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

// The export's inner loop: everything it calls in this file and in headers is inlined into it.
[[gnu::flatten]] void decodeChunk(Chunk& chunk, quint8 recordStart) {
    chunk.lines.clear();
    RecordWalker walker(recordStart, chunk.lines, chunk.recordsBefore, chunk.previous);
    for (int i = 0; i < chunk.pages.pageCount; ++i)
        walker.walkPage(chunk.pages.page(i), chunk.pages.wordsOf(i));
}

bool isRecordStart(quint8 tag, quint8 recordStart) {
    return record_tag::channelOf(tag) == recordStart && tag != record_tag::kEmpty &&
           tag != record_tag::kTimeJump;
}

// The record starts among `count` words.
int recordStartsIn(const uchar* words, int count, quint8 recordStart) {
    int starts = 0;
    // The usual case: the record-start channel is not that of the empty word and the time jump (0xF0),
    // so one test a word does.
    if (recordStart != record_tag::channelOf(record_tag::kTimeJump)) {
        for (int w = 0; w < count; ++w)
            starts += record_tag::channelOf(words[w * kWordBytes]) == recordStart;
        return starts;
    }
    for (int w = 0; w < count; ++w)
        starts += isRecordStart(words[w * kWordBytes], recordStart);
    return starts;
}

// The first record start among `count` words, or `count`.
int firstRecordStartIn(const uchar* words, int count, quint8 recordStart) {
    int w = 0;
    while (w < count && !isRecordStart(words[w * kWordBytes], recordStart))
        ++w;
    return w;
}

// The last word of words[from..count) whose tag is in the decoding table, or null.
const uchar* lastTableWordIn(const uchar* words, int from, int count) {
    for (int w = count - 1; w >= from; --w) {
        if (record_tag::isKnownChannel(words[w * kWordBytes])) return words + w * kWordBytes;
    }
    return nullptr;
}

// Moves the walk's state over a chunk by its tags alone: the records started and the last value a
// word of the table gave after the file's first record start (what a repeating tag repeats).
void scanChunk(const PageChunk& pages, quint8 recordStart, qint64& records,
               std::optional<DataValue>& previous) {
    const uchar* lastValue = nullptr;
    for (int i = 0; i < pages.pageCount; ++i) {
        const uchar* words = pages.page(i) + kHeaderBytes;
        const int count = pages.wordsOf(i);
        const int valuesFrom = records > 0 ? 0 : firstRecordStartIn(words, count, recordStart);
        records += recordStartsIn(words, count, recordStart);
        if (const uchar* last = lastTableWordIn(words, valuesFrom, count)) lastValue = last;
    }
    double value;
    if (lastValue) {
        const quint32 word = wordAt(lastValue);
        if (tableValue(tagOf(word), value24Of(word), value))
            previous = DataValue{tagOf(word), value24Of(word), value};
    }
}

} // namespace

DecodeResult CsvExportPipeline::run(const QString& rawFilePath, DataCsvWriter& writer,
                                    const DataLineFormat& format, const RawFileDecoder::StartSink& onStart,
                                    const RawFileDecoder::ProgressSink& onProgress,
                                    const std::atomic_bool* cancelRequested,
                                    const CsvExportPipelineOptions& options) {
    PageWalk walk(rawFilePath);
    DecodeResult result = DecodeResult::startOf(walk);
    if (!result.opened) return result;
    if (onStart) onStart(result);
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
    bool anyRecord = false;
    auto collect = [&](Chunk& chunk) {
        chunk.decoded.acquire();
        chunk.inFlight = false;
        const ChunkLines& lines = chunk.lines;
        if (hasPending) pending.append(lines.continuation);
        if (!lines.startedAny) return;
        result.earliestRecordTime =
            anyRecord ? std::min(result.earliestRecordTime, lines.earliestTime) : lines.earliestTime;
        result.latestRecordTime =
            anyRecord ? std::max(result.latestRecordTime, lines.latestTime) : lines.latestTime;
        anyRecord = true;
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
    size_t next = 0;     // the ring slot to fill next; after it come the chunks in flight, oldest first
    for (;;) {
        Chunk& chunk = *ring[next];
        if (chunk.inFlight) collect(chunk);
        if (cancelRequested && cancelRequested->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return result;
        }
        if (!walk.next(chunk.pages, std::max(options.pagesPerChunk, 1))) break;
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
        if (chunk.inFlight) collect(chunk);
    }
    if (hasPending) {
        const TextBuffer& ended = pending.end(format);
        writer.writeLines(ended.data(), ended.size(), 1);
    }
    result.recordCount = records;
    if (onProgress) onProgress(result.dataBytes, result.dataBytes);
    return result;
}

} // namespace pelago
