#pragma once

#include "data_record.h"

#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace pelago {

// The 24-bit value of a word (`word` points at its tag byte).
inline quint32 value24Of(const uchar* word)
{
    return (quint32(word[1]) << 16) | (quint32(word[2]) << 8) | quint32(word[3]);
}
// The engineering value of a word whose tag is in the decoding table (0x10..0x8F); false for
// other tags. `value24` is value24Of(word).
bool tableValue(const uchar* word, quint32 value24, double& value);

// Cuts the words of consecutive pages into records. A page starts with an 8-byte header (page
// field, page time in seconds since 2000, 00 00), then 4-byte words. A word whose channel code is
// the record-start code begins a record; the low nibble of its tag advances the running time,
// which every page restarts from its page time and a time-jump word (0xF0) moves on. Empty words
// (0xFF) are skipped; tags outside the table repeat the previous value.
//
// A walk may begin in the middle of a file: given how many records started before its first page
// and the last value before it, its words up to its first record start are the rest of the record
// started before (continuation()), and its records are numbered on from there.
class RecordWalker {
public:
    // Receives every record but the last started one (see finish and takeOpenRecord); the sink may
    // swap the record's contents out.
    using RecordSink = std::function<void(DataRecord&)>;

    RecordWalker(quint8 recordStart, RecordSink sink, qint64 recordsBefore = 0,
                 std::optional<DataValue> previous = std::nullopt);

    void walkPage(const uchar* page, int wordCount);

    // Hands the last started record to the sink; returns the number of records started, those
    // before the walk included.
    qint64 finish();
    // Instead of finish(): swaps the last started record into `record`; false when none started here.
    bool takeOpenRecord(DataRecord& record);

    qint64 recordCount() const { return recordCount_; }
    bool startedAny() const { return recordCount_ > recordsBefore_; }
    // The values of the words before the first record start here (all words when none started),
    // when records started before the walk.
    std::vector<DataValue>& continuation() { return startedAny() ? continuation_ : record_.values; }

private:
    void decodeWord(const uchar* word, quint32 value24);
    void startRecord(qint64 time);

    quint8 recordStart_;
    RecordSink sink_;
    qint64 recordsBefore_;
    qint64 recordCount_;
    DataRecord record_;
    std::vector<DataValue> continuation_;
    // The last value decoded, which tags outside the table repeat.
    bool hasPrevious_ = false;
    quint8 previousTag_ = 0;
    quint32 previousRaw_ = 0;
    double previousValue_ = 0.0;
};

} // namespace pelago
