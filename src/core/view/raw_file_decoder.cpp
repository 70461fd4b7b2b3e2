/*
 * Decodes a raw file in one pass: PageWalk supplies chunks of pages, RecordWalker cuts their words
 * into records, and RecordCollector assembles them for the caller's sink. A record may run on from
 * one page or chunk into the next, so one walker and one collector, with a single reused
 * DataRecord, serve the whole walk.
 */
#include "raw_file_decoder.h"

#include "page_walk.h"
#include "record_walker.h"

namespace pelago {

namespace {

// Builds the records of a walk from its start and hands each over once the next one starts.
struct RecordCollector {
    explicit RecordCollector(const RawFileDecoder::RecordSink& recordSink) : sink(recordSink) {}

    const RawFileDecoder::RecordSink& sink;
    DataRecord record;
    bool started = false;

    void beginPage(int) {}
    void startRecord(qint64 number, qint64 timeSeconds) {
        // A record's end shows only when the next one starts, so the first call has nothing to
        // hand over and finish() delivers the last.
        if (started) sink(record);
        record.reset(number, timeSeconds);
        started = true;
    }
    template <quint8 Channel> void addValue(quint8 tag, quint32 raw, double value) {
        record.add<Channel>(tag, raw, value);
    }
    void finish() {
        if (started) sink(record);
    }
};

} // namespace

DecodeResult DecodeResult::startOf(const PageWalk& walk) {
    DecodeResult result;
    result.opened = walk.isOpen();
    result.errorText = walk.errorText();
    if (!result.opened) return result;
    result.header = walk.header();
    result.dataBytes = walk.dataBytes();
    result.channels = walk.channels();
    result.firstPageTime = walk.firstPageTime();
    return result;
}

DecodeResult RawFileDecoder::decode(const QString& rawFilePath, const StartSink& onStart,
                                    const RecordSink& onRecord, const ProgressSink& onProgress,
                                    const std::atomic_bool* cancelRequested) {
    PageWalk walk(rawFilePath);
    DecodeResult result = DecodeResult::startOf(walk);
    if (!result.opened) return result;
    if (onStart) onStart(result);

    RecordCollector collector(onRecord);
    RecordWalker walker(result.channels.recordStart(), collector);
    PageChunk chunk;
    while (walk.next(chunk, kPagesPerChunk)) {
        // Checked once per chunk. Cancelling returns before finish(), so the record still being
        // built is not delivered and recordCount stays 0.
        if (cancelRequested && cancelRequested->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return result;
        }
        for (int i = 0; i < chunk.pageCount; ++i)
            walker.walkPage(chunk.page(i), chunk.wordsOf(i));
        if (onProgress) onProgress(walk.position(), result.dataBytes);
    }
    collector.finish();
    result.recordCount = walker.recordCount();
    // The walk can stop at a blank page short of dataBytes, so completion is reported separately.
    if (onProgress) onProgress(result.dataBytes, result.dataBytes);
    return result;
}

} // namespace pelago
