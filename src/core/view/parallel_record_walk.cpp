#include "parallel_record_walk.h"

#include "page_layout.h"
#include "record_tag.h"
#include "record_walker.h"

namespace pelago {

namespace {

using page_layout::kHeaderBytes;
using page_layout::kWordBytes;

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

} // namespace

void scanRecordChunk(const PageChunk& pages, quint8 recordStart, qint64& records,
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

} // namespace pelago
