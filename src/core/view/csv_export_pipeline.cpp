#include "csv_export_pipeline.h"

#include "data_csv_writer.h"
#include "data_line_format.h"
#include "page_walk.h"
#include "parallel_record_walk.h"
#include "record_walker.h"
#include "text_buffer.h"

namespace pelago {

namespace {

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

// The export's inner loop: everything it calls in this file and in headers is inlined into it.
[[gnu::flatten]] void decodeChunk(ChunkLines& lines, const RecordChunk& chunk, quint8 recordStart) {
    lines.clear();
    RecordWalker walker(recordStart, lines, chunk.recordsBefore, chunk.previous);
    for (int i = 0; i < chunk.pages.pageCount; ++i)
        walker.walkPage(chunk.pages.page(i), chunk.pages.wordsOf(i));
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

    OpenLine pending; // the line of a record started in an earlier chunk, waiting for its last values
    bool hasPending = false;
    bool anyRecord = false;
    auto collect = [&](const ChunkLines& lines) {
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

    qint64 reported = 0; // bytes last reported as done
    qint64 records = 0;
    const bool walked = walkRecordsInParallel(
        walk, {options.threads, options.pagesPerChunk}, [&format] { return ChunkLines(format); },
        [recordStart](ChunkLines& lines, const RecordChunk& chunk) {
            decodeChunk(lines, chunk, recordStart);
        },
        collect,
        [cancelRequested] { return cancelRequested && cancelRequested->load(std::memory_order_relaxed); },
        [&](qint64 position) {
            if (onProgress && position - reported >= result.dataBytes / kProgressSteps) {
                reported = position;
                onProgress(reported, result.dataBytes);
            }
        },
        records);
    if (!walked) {
        result.cancelled = true;
        return result;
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
