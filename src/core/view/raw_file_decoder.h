#pragma once

#include "channel_codes.h"
#include "data_record.h"
#include "download/header_block.h"

#include <QString>

#include <atomic>
#include <functional>

namespace pelago {

// How a decoding went.
struct DecodeResult {
    bool opened = false;      // the raw file could be read
    bool cancelled = false;
    QString errorText;        // why it could not be read
    HeaderBlock header;
    ChannelCodes channels;
    qint64 firstPageTime = 0; // the page time of the first page (0 without data)
    qint64 dataBytes = 0;     // data bytes the file holds, at most the header's data length
    qint64 recordCount = 0;
};

// Streams the records of a raw data file in order, reading it through a fixed-size buffer of
// whole pages, so a file of any size needs the same memory.
//
// The data area is a run of pages (8,448 bytes for the large memory, else 4,096): an 8-byte page
// header (page field, page time in seconds since 2000, 00 00), then 4-byte words. A word whose
// channel code equals the first channel code of the file starts a record; the low nibble of its
// tag advances the running time. The walk moves to the next page only while that page's bytes
// 1..4 are not all zero; bytes past the end of the file read as zero.
class RawFileDecoder {
public:
    // Called once the header and the channel codes are known, before the first record.
    using StartSink = std::function<void(const DecodeResult&)>;
    // Called with each completed record; the record is reused after the call returns.
    using RecordSink = std::function<void(const DataRecord&)>;
    using ProgressSink = std::function<void(qint64 bytesDone, qint64 bytesTotal)>;

    static constexpr int kPagesPerRead = 64;
    // Files longer than this start the channel search at the first word with a time step.
    static constexpr qint64 kShortDataBytes = 1048575;

    static DecodeResult decode(const QString& rawFilePath, const StartSink& onStart, const RecordSink& onRecord,
                               const ProgressSink& onProgress = {},
                               const std::atomic_bool* cancelRequested = nullptr);

    // The channel codes of a data area that begins with `firstBytes` (at least 96 bytes, zero
    // beyond the data) of a data area `dataLength` bytes long.
    static ChannelCodes channelCodes(const uchar* firstBytes, qint64 dataLength);
};

// The decoder's entry point under its domain name: see RawFileDecoder::decode.
inline DecodeResult decodeRawFile(const QString& rawFilePath, const RawFileDecoder::StartSink& onStart,
                                  const RawFileDecoder::RecordSink& onRecord,
                                  const RawFileDecoder::ProgressSink& onProgress = {},
                                  const std::atomic_bool* cancelRequested = nullptr)
{
    return RawFileDecoder::decode(rawFilePath, onStart, onRecord, onProgress, cancelRequested);
}

} // namespace pelago
