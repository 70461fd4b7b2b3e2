#include "raw_file_decoder.h"

#include "page_walk.h"
#include "record_walker.h"

namespace pelago {

DecodeResult DecodeResult::startOf(const PageWalk& walk)
{
    DecodeResult result;
    result.opened = walk.isOpen();
    result.errorText = walk.errorText();
    if (!result.opened)
        return result;
    result.header = walk.header();
    result.dataBytes = walk.dataBytes();
    result.channels = walk.channels();
    result.firstPageTime = walk.firstPageTime();
    return result;
}

DecodeResult RawFileDecoder::decode(const QString& rawFilePath, const StartSink& onStart, const RecordSink& onRecord,
                                    const ProgressSink& onProgress, const std::atomic_bool* cancelRequested)
{
    PageWalk walk(rawFilePath);
    DecodeResult result = DecodeResult::startOf(walk);
    if (!result.opened)
        return result;
    if (onStart)
        onStart(result);

    RecordWalker walker(result.channels.recordStart(), onRecord);
    PageChunk chunk;
    while (walk.next(chunk, kPagesPerChunk)) {
        if (cancelRequested && cancelRequested->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return result;
        }
        for (int i = 0; i < chunk.pageCount; ++i)
            walker.walkPage(chunk.page(i), chunk.wordsOf(i));
        if (onProgress)
            onProgress(walk.position(), result.dataBytes);
    }
    result.recordCount = walker.finish();
    if (onProgress)
        onProgress(result.dataBytes, result.dataBytes);
    return result;
}

} // namespace pelago
