#pragma once

#include "raw_file_decoder.h"

#include <QThread>

#include <atomic>

namespace pelago {

class DataCsvWriter;
class DataLineFormat;

struct CsvExportPipelineOptions {
    int threads = QThread::idealThreadCount();
    int pagesPerChunk = 16;
};

// Decodes a raw file into data CSV lines on all cores. The walk's pages are read in chunks; a quick
// look at each chunk's tags tells how many records started before the next one and which value
// came last, so every chunk can be decoded and formatted on a pool thread on its own. A record
// that runs on into later chunks is completed and formatted by the calling thread, which also
// writes every text in file order. A fixed ring of chunks bounds the memory.
class CsvExportPipeline {
  public:
    // The same records as RawFileDecoder::decode, written as lines through `writer`; `onStart`
    // runs before the first line (it writes the header).
    static DecodeResult run(const QString& rawFilePath, DataCsvWriter& writer, const DataLineFormat& format,
                            const RawFileDecoder::StartSink& onStart,
                            const RawFileDecoder::ProgressSink& onProgress,
                            const std::atomic_bool* cancelRequested,
                            const CsvExportPipelineOptions& options = {});
};

} // namespace pelago
