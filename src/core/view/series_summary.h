#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <limits>
#include <vector>

namespace pelago {

// The minimum and maximum of one series over some records; empty when none of them has a value.
struct Envelope {
    float min = std::numeric_limits<float>::infinity();
    float max = -std::numeric_limits<float>::infinity();

    bool isEmpty() const { return !(min <= max); }
    void add(float v) {
        if (v < min) min = v;
        if (v > max) max = v;
    }
    void add(const Envelope& e) {
        if (e.min < min) min = e.min;
        if (e.max > max) max = e.max;
    }
};

// A data CSV's numeric series summarised at many resolutions, so that a chart of the whole file
// or of any part of it reads a few thousand numbers instead of millions of lines. Level k holds,
// for buckets of kBaseRecords * 2^k consecutive records, the earliest and latest record time and
// each series' minimum and maximum; the first level also keeps where each bucket's first line
// starts in the CSV, so that a bucket can be read record by record.
//
// The summary is made once per CSV and kept beside it ("<name>.summary"), stamped with the CSV's
// size and modification time: a CSV made again gets a new summary.
class SeriesSummary {
  public:
    static constexpr int kBaseRecordsLog2 = 6;
    static constexpr qint64 kBaseRecords = qint64(1) << kBaseRecordsLog2;

    struct Series {
        int column = 0; // CSV field: the table column (2..10) of a data CSV
        QString title;  // the CSV header's title of the column, possibly empty
    };
    struct Level {
        qint64 buckets = 0;
        std::vector<qint64> earliest, latest; // record times in seconds; a bucket without a time has
                                              // earliest > latest
        std::vector<Envelope> envelopes;      // series s, bucket b at [s * buckets + b]
        const Envelope& envelope(int s, qint64 b) const { return envelopes[size_t(s * buckets + b)]; }
    };

    static QString pathFor(const QString& csvPath);

    // The summary of `csvPath`: the stored one when it belongs to the CSV as it is now, else made
    // (and stored). False with `errorText` when the CSV cannot be read or `cancel` turns true.
    bool ensure(const QString& csvPath, QString* errorText = nullptr,
                const std::function<void(qint64, qint64)>& progress = {},
                const std::atomic_bool* cancel = nullptr);
    // Loads the stored summary of `csvPath`; false when there is none or it was made for another
    // state of the CSV.
    bool load(const QString& csvPath);
    bool save() const;

    bool isEmpty() const { return csvPath_.isEmpty(); }
    QString csvPath() const { return csvPath_; }
    QString headerLine() const { return header_; }
    qint64 recordCount() const { return records_; }
    // The earliest and latest record time; earliest > latest when no record has a time.
    qint64 earliestSeconds() const { return levels_.empty() ? 0 : levels_.back().earliest.front(); }
    qint64 latestSeconds() const { return levels_.empty() ? -1 : levels_.back().latest.front(); }
    const std::vector<Series>& series() const { return series_; }
    const std::vector<Level>& levels() const { return levels_; }
    // CSV byte offset of the first line of base bucket b; b == bucket count gives the file's end.
    qint64 bucketOffset(qint64 b) const { return offsets_[size_t(b)]; }

  private:
    friend class SeriesSummaryBuilder;
    // Adds the coarser levels above the first, bucket pairs at a time.
    void addUpperLevels();

    QString csvPath_;
    qint64 csvBytes_ = 0;
    qint64 csvModifiedMs_ = 0;
    QString header_;
    qint64 records_ = 0;
    std::vector<Series> series_;
    std::vector<Level> levels_;
    std::vector<qint64> offsets_; // base buckets + 1
};

} // namespace pelago
