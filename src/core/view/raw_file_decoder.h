#pragma once

#include "channel_codes.h"
#include "data_record.h"
#include "download/header_block.h"

#include <QString>

#include <atomic>
#include <functional>

namespace pelago {

class PageWalk;

// How a decoding went.
struct DecodeResult {
    bool opened = false; // the raw file could be read
    bool cancelled = false;
    QString errorText; // why it could not be read
    HeaderBlock header;
    ChannelCodes channels;
    qint64 firstPageTime = 0; // the page time of the first page (0 without data)
    qint64 dataBytes = 0;     // data bytes the file holds, at most the header's data length
    qint64 recordCount = 0;
    // The earliest and latest record times, when there are records (set by CsvExportPipeline).
    qint64 earliestRecordTime = 0;
    qint64 latestRecordTime = 0;

    // What an opened walk knows before the first record.
    static DecodeResult startOf(const PageWalk& walk);
};

// Streams the records of a raw data file in order (see PageWalk for the pages walked and
// RecordWalker for how words make records), reading it through fixed-size buffers, so a file of
// any size needs the same memory.
class RawFileDecoder {
  public:
    // Called once the header and the channel codes are known, before the first record.
    using StartSink = std::function<void(const DecodeResult&)>;
    // Called with each completed record. The sink may keep the record's contents by swapping them
    // out; the decoder starts every record afresh (reusing whatever storage it is left with).
    using RecordSink = std::function<void(DataRecord&)>;
    using ProgressSink = std::function<void(qint64 bytesDone, qint64 bytesTotal)>;

    static constexpr int kPagesPerChunk = 64;

    static DecodeResult decode(const QString& rawFilePath, const StartSink& onStart,
                               const RecordSink& onRecord, const ProgressSink& onProgress = {},
                               const std::atomic_bool* cancelRequested = nullptr);
};

// The decoder's entry point under its domain name: see RawFileDecoder::decode.
inline DecodeResult decodeRawFile(const QString& rawFilePath, const RawFileDecoder::StartSink& onStart,
                                  const RawFileDecoder::RecordSink& onRecord,
                                  const RawFileDecoder::ProgressSink& onProgress = {},
                                  const std::atomic_bool* cancelRequested = nullptr) {
    return RawFileDecoder::decode(rawFilePath, onStart, onRecord, onProgress, cancelRequested);
}

} // namespace pelago
