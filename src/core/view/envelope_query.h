#pragma once

#include "series_summary.h"

#include <QFile>

#include <vector>

namespace pelago {

// The envelopes of one chart: for each pixel column of a time span, each chosen series' minimum and
// maximum over the records whose time falls in that column.
struct ColumnEnvelopes {
    double fromSeconds = 0, toSeconds = 1;
    int width = 0;
    std::vector<int> series;          // indexes into the summary's series
    std::vector<Envelope> envelopes;  // series i (of `series`), column x at [i * width + x]
    std::vector<qint64> firstRecords; // per column, the first record (0-based) that falls in it; -1 none

    const Envelope& at(int i, int x) const { return envelopes[size_t(i * width + x)]; }
};

// Reads envelopes out of a summary for any span and width: buckets that fall within one pixel column
// are taken whole, buckets across a column boundary are split into their halves down to the first
// level, and a first-level bucket across a boundary is read from the CSV record by record. So the
// envelopes are exact, and the work grows with the width, not with the records in the span.
class EnvelopeQuery {
  public:
    explicit EnvelopeQuery(const SeriesSummary& summary);

    // The pixel column of time t in a span of `width` columns: [from, to] cut into equal parts, `to`
    // itself in the last; -1 outside the span.
    static int columnOf(double t, double from, double to, int width) {
        if (!(t >= from && t <= to) || width <= 0) return -1;
        const int x = to > from ? int((t - from) / (to - from) * width) : 0;
        return std::min(x, width - 1);
    }

    ColumnEnvelopes envelopes(double fromSeconds, double toSeconds, int width,
                              const std::vector<int>& series);
    // The first record (0-based) whose time is at or after t, in a file whose times do not go back;
    // the last record when none is; -1 without records.
    qint64 recordAt(double t);

    // First-level buckets read from the CSV by the last call.
    qint64 bucketsRead() const { return bucketsRead_; }

  private:
    void visit(int level, qint64 bucket, ColumnEnvelopes& out);
    void readBucket(qint64 bucket, ColumnEnvelopes& out);
    bool readBucketLines(qint64 bucket, QByteArray& bytes);

    const SeriesSummary& summary_;
    QFile csv_;
    qint64 bucketsRead_ = 0;
    int timeField_ = 1;
};

} // namespace pelago
