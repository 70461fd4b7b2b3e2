#pragma once

#include "data_record.h"
#include "page_layout.h"
#include "record_tag.h"

#include <QtEndian>
#include <QtGlobal>

#include <bit>
#include <optional>

namespace pelago {

// A word as one big-endian number: the tag in the high byte, the 24-bit value below it.
inline quint32 wordAt(const uchar* word) {
    return qFromBigEndian<quint32>(word);
}
constexpr quint8 tagOf(quint32 word) {
    return quint8(word >> 24);
}
constexpr quint32 value24Of(quint32 word) {
    return word & 0xFFFFFF;
}

// A single from the three value bytes and a fourth byte 0x00; three 0xFF bytes mark an unset value.
inline float singleOf(quint32 value24) {
    if (value24 == 0xFFFFFF) return 0.0f;
    return std::bit_cast<float>(value24 << 8);
}

// The engineering value of a word of `Channel`, one of the decoding table.
template <quint8 Channel> double valueOf(quint32 value24) {
    using namespace record_tag;
    if constexpr (Channel == kPressureFloat)
        return double(singleOf(value24)) * 100.0;
    else if constexpr (Channel == kConductivity || Channel == kTemperaturePositive)
        return value24 / 100000.0;
    else if constexpr (Channel == kTemperatureNegative)
        return -(value24 / 100000.0);
    else if constexpr (Channel == kPressureInteger)
        return value24 / 1000.0;
    else // turbidity, temperature and the internal value as singles
        return double(singleOf(value24));
}

// The engineering value of a word whose tag is in the decoding table (0x10..0x8F); false for
// other tags.
inline bool tableValue(quint8 tag, quint32 value24, double& value) {
    return record_tag::visitTableChannel(tag, [&]<quint8 Channel>() { value = valueOf<Channel>(value24); });
}

// Cuts the words of consecutive pages into records. A page starts with an 8-byte header (page
// field, page time in seconds since 2000, 00 00), then 4-byte words. A word whose channel code is
// the record-start code begins a record; the low nibble of its tag advances the running time,
// which every page restarts from its page time and a time-jump word (0xF0) moves on. Empty words
// (0xFF) are skipped; tags outside the table repeat the previous value.
//
// The walk tells a `Receiver` of every page, receiver.beginPage(wordCount), of every record start,
// receiver.startRecord(number, timeSeconds), and of every value of a record,
// receiver.addValue<Channel>(tag, raw, value), in word order, with the value's channel as a
// compile-time constant; it is a template so that these calls cost nothing on the way to tens of
// millions of records.
//
// A walk may begin in the middle of a file: given how many records started before its first page
// and the last value before it, its records are numbered on from there, and its values before its
// first record start (handed over before any startRecord) are the rest of the record started before.
template <class Receiver> class RecordWalker {
  public:
    RecordWalker(quint8 recordStart, Receiver& receiver, qint64 recordsBefore = 0,
                 std::optional<DataValue> previous = std::nullopt)
        : recordStart_(recordStart), receiver_(receiver), recordCount_(recordsBefore) {
        if (recordsBefore > 0 && previous) {
            hasPrevious_ = true;
            previousTag_ = previous->tag;
            previousRaw_ = previous->raw;
            previousValue_ = previous->value;
        }
    }

    void walkPage(const uchar* page, int wordCount) {
        receiver_.beginPage(wordCount);
        qint64 running = qFromBigEndian<quint32>(page + 2);
        // This page's last word of the table (what a repeating tag repeats), kept as it is and
        // only decoded again when needed; a table word is never 0.
        quint32 lastTableWord = 0;
        const uchar* word = page + page_layout::kHeaderBytes;
        for (int i = 0; i < wordCount; ++i, word += page_layout::kWordBytes) {
            const quint32 bits = wordAt(word);
            const quint8 tag = tagOf(bits);
            if (tag == record_tag::kEmpty) continue;
            const quint32 value24 = value24Of(bits);
            if (tag == record_tag::kTimeJump) {
                running += value24;
                continue;
            }
            if (record_tag::channelOf(tag) == recordStart_) {
                running += record_tag::secondsOf(tag);
                receiver_.startRecord(++recordCount_, running);
            }
            if (recordCount_ == 0) // words before the file's first record start are dropped
                continue;
            const bool inTable = record_tag::visitTableChannel(tag, [&]<quint8 Channel>() {
                receiver_.template addValue<Channel>(tag, value24, valueOf<Channel>(value24));
            });
            if (inTable) {
                lastTableWord = bits;
            } else if (record_tag::repeatsPrevious(tag)) {
                if (lastTableWord != 0) rememberPrevious(lastTableWord);
                repeatPrevious();
            }
        }
        if (lastTableWord != 0) rememberPrevious(lastTableWord);
    }

    // Records started so far, those before the walk included.
    qint64 recordCount() const { return recordCount_; }

  private:
    void rememberPrevious(quint32 word) {
        hasPrevious_ = tableValue(tagOf(word), value24Of(word), previousValue_);
        previousTag_ = tagOf(word);
        previousRaw_ = value24Of(word);
    }

    void repeatPrevious() {
        if (!hasPrevious_) return;
        record_tag::visitTableChannel(previousTag_, [&]<quint8 Channel>() {
            receiver_.template addValue<Channel>(previousTag_, previousRaw_, previousValue_);
        });
    }

    quint8 recordStart_;
    Receiver& receiver_;
    qint64 recordCount_;
    // The last value decoded, which tags outside the table repeat.
    bool hasPrevious_ = false;
    quint8 previousTag_ = 0;
    quint32 previousRaw_ = 0;
    double previousValue_ = 0.0;
};

} // namespace pelago
