/*
 * Finds the value range of each series in each pixel column of a time window, reading as little of
 * the CSV as it can. The search starts at the coarsest summary level and goes down only where a
 * bucket spans several columns or crosses the window's edge; at level 0 the bucket's own lines are
 * read and parsed. recordAt uses the same base buckets and line reader to turn a time into a
 * record number. Both keep the CSV open between calls, and bucketsRead_ counts the reads.
 */
#include "envelope_query.h"

#include "csv_record_line.h"

#include <algorithm>

namespace pelago {

EnvelopeQuery::EnvelopeQuery(const SeriesSummary& summary)
    : summary_(summary), csv_(summary.csvPath()),
      timeField_(CsvRecordLine::timeFieldOf(summary.headerLine())) {}

ColumnEnvelopes EnvelopeQuery::envelopes(double fromSeconds, double toSeconds, int width,
                                         const std::vector<int>& series) {
    ColumnEnvelopes out;
    out.fromSeconds = fromSeconds;
    out.toSeconds = toSeconds;
    out.width = std::max(width, 0);
    out.series = series;
    // Series i at column x is stored at i * width + x. In firstRecords, -1 marks a column that has
    // no record yet.
    out.envelopes.assign(size_t(out.width) * series.size(), Envelope{});
    out.firstRecords.assign(size_t(out.width), -1);
    // Starts again with each call; reads made later by recordAt add to it.
    bucketsRead_ = 0;
    if (summary_.levels().empty() || out.width == 0) return out;
    const int top = int(summary_.levels().size()) - 1;
    for (qint64 b = 0; b < summary_.levels()[size_t(top)].buckets; ++b)
        visit(top, b, out);
    return out;
}

void EnvelopeQuery::visit(int level, qint64 bucket, ColumnEnvelopes& out) {
    const SeriesSummary::Level& l = summary_.levels()[size_t(level)];
    const qint64 earliest = l.earliest[size_t(bucket)], latest = l.latest[size_t(bucket)];
    // earliest above latest marks a bucket without any time. Buckets wholly outside the window are
    // dropped here, with everything below them.
    if (earliest > latest || latest < out.fromSeconds || earliest > out.toSeconds) return;
    const int first = EnvelopeQuery::columnOf(double(earliest), out.fromSeconds, out.toSeconds, out.width);
    const int last = EnvelopeQuery::columnOf(double(latest), out.fromSeconds, out.toSeconds, out.width);
    if (first >= 0 && first == last) { // the whole bucket lies in one column
        for (size_t i = 0; i < out.series.size(); ++i)
            out.envelopes[i * size_t(out.width) + size_t(first)].add(l.envelope(out.series[i], bucket));
        qint64& firstRecord = out.firstRecords[size_t(first)];
        // Bucket b of a level covers 1 << level base buckets, so bucket 3 of level 2 starts at
        // base bucket 12 and at record 12 * kBaseRecords.
        const qint64 record = (bucket << level) * SeriesSummary::kBaseRecords;
        // The test for below 0 is needed because -1 would otherwise count as the lowest record.
        if (firstRecord < 0 || record < firstRecord) firstRecord = record;
        return;
    }
    if (level == 0) {
        readBucket(bucket, out);
        return;
    }
    // Bucket b is made of buckets 2b and 2b + 1 one level down; the second is absent when the
    // lower level has an odd number of buckets and this is the last.
    const qint64 lowerBuckets = summary_.levels()[size_t(level - 1)].buckets;
    visit(level - 1, 2 * bucket, out);
    if (2 * bucket + 1 < lowerBuckets) visit(level - 1, 2 * bucket + 1, out);
}

// Opens the CSV on first use. Returns false when opening or seeking fails or fewer bytes arrive
// than the offsets promise; bytes may then hold part of the bucket, so callers must not use it.
bool EnvelopeQuery::readBucketLines(qint64 bucket, QByteArray& bytes) {
    if (!csv_.isOpen() && !csv_.open(QIODevice::ReadOnly)) return false;
    const qint64 from = summary_.bucketOffset(bucket), to = summary_.bucketOffset(bucket + 1);
    if (!csv_.seek(from)) return false;
    bytes = csv_.read(to - from);
    ++bucketsRead_;
    return bytes.size() == to - from;
}

void EnvelopeQuery::readBucket(qint64 bucket, ColumnEnvelopes& out) {
    QByteArray bytes;
    // A bucket that can't be read adds nothing, and the query goes on with the others.
    if (!readBucketLines(bucket, bytes)) return;
    CsvRecordLine record;
    record.timeField = timeField_;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    // Only the value columns asked for, by their place among the CSV's value columns.
    std::vector<int> valueIndex;
    // Table column 6 becomes value 4 when the time is field 1, and value 5 when it is field 0.
    for (int s : out.series)
        valueIndex.push_back(summary_.series()[size_t(s)].column - record.firstValueField());
    // r steps for every line, also those skipped below, because record numbers follow the line's
    // place in the bucket.
    for (qint64 r = bucket * SeriesSummary::kBaseRecords; p < end; ++r) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* lineEnd = nl ? nl + 1 : end;
        record.parse(p, lineEnd);
        // Moves on before the checks; otherwise a skipped line would be parsed again without end.
        p = lineEnd;
        if (!record.hasTime) continue;
        const int x = columnOf(double(record.timeSeconds), out.fromSeconds, out.toSeconds, out.width);
        if (x < 0) continue;
        for (size_t i = 0; i < valueIndex.size(); ++i)
            if (record.has(valueIndex[i]))
                out.envelopes[i * size_t(out.width) + size_t(x)].add(
                    float(record.values[size_t(valueIndex[i])]));
        qint64& firstRecord = out.firstRecords[size_t(x)];
        if (firstRecord < 0 || r < firstRecord) firstRecord = r;
    }
}

// Gives the first record at or after t, the last record when t lies beyond all of them, and -1
// when there are none.
qint64 EnvelopeQuery::recordAt(double t) {
    if (summary_.recordCount() == 0) return -1;
    // The binary search relies on the buckets' latest times being in order: those before t must
    // all come first.
    const SeriesSummary::Level& base = summary_.levels().front();
    // The first bucket that reaches t; its records are read to find the first one at or after t.
    const auto reaching = std::partition_point(base.latest.begin(), base.latest.end(),
                                               [t](qint64 latest) { return double(latest) < t; });
    if (reaching == base.latest.end()) return summary_.recordCount() - 1;
    const qint64 bucket = reaching - base.latest.begin();
    QByteArray bytes;
    qint64 r = bucket * SeriesSummary::kBaseRecords;
    // Without the lines the bucket's first record is the nearest answer at hand.
    if (!readBucketLines(bucket, bytes)) return r;
    CsvRecordLine record;
    record.timeField = timeField_;
    for (const char *p = bytes.constData(), *end = p + bytes.size(); p < end; ++r) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* lineEnd = nl ? nl + 1 : end;
        record.parse(p, lineEnd);
        p = lineEnd;
        if (record.hasTime && double(record.timeSeconds) >= t) return r;
    }
    // With no match r is one past the bucket's last line, which in the last bucket would be no
    // record at all.
    return std::min(r, summary_.recordCount() - 1);
}

} // namespace pelago
