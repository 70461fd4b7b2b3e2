/*
 * Cuts the words of successive pages into records: walkPage keeps the running time and finds
 * record starts, startRecord hands over the finished record and opens the next, and decodeWord
 * adds values. Pages must come in file order, because the open record, the count and the previous
 * value carry over between them. After the last page, finish delivers the open record, while
 * takeOpenRecord gives it to the caller.
 */
#include "record_walker.h"

#include "page_layout.h"
#include "record_tag.h"

#include <cstring>

namespace pelago {

namespace {

using page_layout::kWordBytes;
using page_layout::kHeaderBytes;

quint32 bigEndian32(const uchar* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// A single from three bytes and a fourth byte 0x00; three 0xFF bytes mark an unset value.
float singleOf(const uchar* value)
{
    // Read as bits, these bytes would make a NaN.
    if (value[0] == 0xFF && value[1] == 0xFF && value[2] == 0xFF)
        return 0.0f;
    // Bytes 3F 80 00 give 0x3F800000, which is 1.0.
    const quint32 bits = (quint32(value[0]) << 24) | (quint32(value[1]) << 16) | (quint32(value[2]) << 8);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

} // namespace

bool tableValue(const uchar* word, quint32 value24, double& value)
{
    switch (record_tag::channelOf(word[0])) {
    case record_tag::kPressureFloat:
        value = double(singleOf(word + 1)) * 100.0;
        return true;
    case record_tag::kConductivity:
    case record_tag::kTemperaturePositive:
        value = value24 / 100000.0;
        return true;
    case record_tag::kTemperatureNegative:
        value = -(value24 / 100000.0);
        return true;
    case record_tag::kPressureInteger:
        value = value24 / 1000.0;
        return true;
    case record_tag::kTurbidity:
    case record_tag::kTemperatureFloat:
    case record_tag::kInternal:
        value = double(singleOf(word + 1));
        return true;
    default:
        return false;
    }
}

RecordWalker::RecordWalker(quint8 recordStart, RecordSink sink, qint64 recordsBefore, std::optional<DataValue> previous)
    : recordStart_(recordStart), sink_(std::move(sink)), recordsBefore_(recordsBefore), recordCount_(recordsBefore)
{
    if (recordsBefore > 0 && previous) {
        hasPrevious_ = true;
        previousTag_ = previous->tag;
        previousRaw_ = previous->raw;
        previousValue_ = previous->value;
    }
}

void RecordWalker::walkPage(const uchar* page, int wordCount)
{
    qint64 running = bigEndian32(page + 2);
    const uchar* word = page + kHeaderBytes;
    for (int i = 0; i < wordCount; ++i, word += kWordBytes) {
        const quint8 tag = word[0];
        if (tag == record_tag::kEmpty)
            continue;
        const quint32 value24 = value24Of(word);
        if (tag == record_tag::kTimeJump) {
            running += value24;
            continue;
        }
        // With start code 0x50, tag 0x52 adds 2 seconds before the record opens, so the record
        // carries the new time. The same word is then decoded as its first value.
        if (record_tag::channelOf(tag) == recordStart_) {
            running += record_tag::secondsOf(tag);
            startRecord(running);
        }
        if (recordCount_ > 0) // words before the file's first record start are dropped
            decodeWord(word, value24);
    }
}

void RecordWalker::startRecord(qint64 time)
{
    // The swap has to come before the reset, while record_ still holds the values gathered ahead
    // of this walk's first start.
    if (startedAny())
        sink_(record_);
    else if (recordsBefore_ > 0) // what came so far continues the record started before this walk
        continuation_.swap(record_.values);
    record_.reset(++recordCount_, time);
}

// A repeating tag adds the previous value under the previous tag, not its own: after 0x52, a word
// tagged 0x95 adds another 0x52 value. Tags 0x00 and 0xF1 to 0xFE add nothing.
void RecordWalker::decodeWord(const uchar* word, quint32 value24)
{
    double value;
    if (tableValue(word, value24, value)) {
        hasPrevious_ = true;
        previousTag_ = word[0];
        previousRaw_ = value24;
        previousValue_ = value;
    } else if (!record_tag::repeatsPrevious(word[0]) || !hasPrevious_) {
        return;
    }
    record_.add(previousTag_, previousRaw_, previousValue_);
}

qint64 RecordWalker::finish()
{
    if (startedAny())
        sink_(record_);
    return recordCount_;
}

bool RecordWalker::takeOpenRecord(DataRecord& record)
{
    if (!startedAny())
        return false;
    // Swapping leaves the caller's old contents in record_.
    std::swap(record, record_);
    return true;
}

} // namespace pelago
