/*
 * Stores a CSV's multi-resolution summary in a file beside it and reads it back. ensure() tries
 * load() first, and on failure has the builder make a summary, saves it and moves it into this
 * object. load() mirrors save() field by field, so a change to the order or type of what one
 * writes must be made in the other too. addUpperLevels() derives the coarser levels from the last
 * one present, so the first level must exist before it runs.
 */
#include "series_summary.h"

#include "series_summary_builder.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace pelago {

namespace {

constexpr char kMagic[8] = {'P', 'L', 'S', 'U', 'M', 'M', '0', '1'};
// Written in the machine's own order: a summary copied to a machine of the other order is made again.
constexpr quint32 kOrderMark = 0x01020304;

// The CSV's state that a stored summary is matched against. A size of -1 means there is no such
// file, which keeps it apart from an empty CSV of size 0.
struct CsvStamp {
    qint64 bytes = -1;
    qint64 modifiedMs = 0;
};

CsvStamp stampOf(const QString& csvPath) {
    const QFileInfo info(csvPath);
    if (!info.isFile()) return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

// Writes the elements as they lie in memory, without a count: load() works out each length from
// the bucket and series counts stored earlier.
template <typename T> void writeArray(QDataStream& out, const std::vector<T>& values) {
    out.writeRawData(reinterpret_cast<const char*>(values.data()), int(values.size() * sizeof(T)));
}

template <typename T> bool readArray(QDataStream& in, std::vector<T>& values, qint64 count) {
    // Checked before the resize and the multiplication: at most 2^40 bytes pass, so count *
    // sizeof(T) cannot overflow.
    if (count < 0 || count > (qint64(1) << 40) / qint64(sizeof(T))) return false;
    values.resize(size_t(count));
    const qint64 bytes = count * qint64(sizeof(T));
    return in.readRawData(reinterpret_cast<char*>(values.data()), int(bytes)) == bytes;
}

} // namespace

// Only the last suffix is replaced: "a.b.csv" gives "a.b.summary".
QString SeriesSummary::pathFor(const QString& csvPath) {
    const QFileInfo csv(csvPath);
    return csv.dir().filePath(csv.completeBaseName() + QStringLiteral(".summary"));
}

bool SeriesSummary::ensure(const QString& csvPath, QString* errorText,
                           const std::function<void(qint64, qint64)>& progress,
                           const std::atomic_bool* cancel) {
    if (load(csvPath)) return true;
    SeriesSummary made;
    QString error;
    if (!SeriesSummaryBuilder::build(csvPath, made, &error, progress, cancel)) {
        if (errorText) *errorText = error;
        return false;
    }
    // A summary that cannot be stored still serves this time; it is made again next time.
    made.save();
    *this = std::move(made);
    return true;
}

// QSaveFile writes to a temporary file that replaces the target on commit, so a failed save leaves
// an earlier summary as it was.
bool SeriesSummary::save() const {
    QSaveFile file(pathFor(csvPath_));
    if (!file.open(QIODevice::WriteOnly)) return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData(kMagic, sizeof kMagic);
    // Written raw, past the stream's byte order, because the arrays are raw too: a machine of the
    // other order reads 0x04030201 and load() refuses the file.
    out.writeRawData(reinterpret_cast<const char*>(&kOrderMark), sizeof kOrderMark);
    out << csvBytes_ << csvModifiedMs_ << records_ << header_ << quint32(series_.size());
    for (const Series& s : series_)
        out << qint32(s.column) << s.title;
    out << quint32(levels_.size());
    for (const Level& level : levels_) {
        out << level.buckets;
        writeArray(out, level.earliest);
        writeArray(out, level.latest);
        writeArray(out, level.envelopes);
    }
    writeArray(out, offsets_);
    return out.status() == QDataStream::Ok && file.commit();
}

bool SeriesSummary::load(const QString& csvPath) {
    const CsvStamp stamp = stampOf(csvPath);
    if (stamp.bytes < 0) return false;
    QFile file(pathFor(csvPath));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    char magic[sizeof kMagic];
    quint32 order = 0;
    if (in.readRawData(magic, sizeof magic) != sizeof magic ||
        std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
        in.readRawData(reinterpret_cast<char*>(&order), sizeof order) != sizeof order || order != kOrderMark)
        return false;
    // Filled apart from this object, which therefore keeps its contents when a later check fails.
    SeriesSummary read;
    quint32 seriesCount = 0, levelCount = 0;
    in >> read.csvBytes_ >> read.csvModifiedMs_ >> read.records_ >> read.header_ >> seriesCount;
    if (in.status() != QDataStream::Ok || read.csvBytes_ != stamp.bytes ||
        read.csvModifiedMs_ != stamp.modifiedMs || seriesCount > 64)
        return false;
    for (quint32 i = 0; i < seriesCount; ++i) {
        qint32 column = 0;
        QString title;
        in >> column >> title;
        read.series_.push_back({column, title});
    }
    in >> levelCount;
    if (in.status() != QDataStream::Ok || levelCount == 0 || levelCount > 64) return false;
    for (quint32 i = 0; i < levelCount; ++i) {
        Level level;
        in >> level.buckets;
        // The earliest array goes first: its size check bounds the bucket count before that is
        // multiplied by the series count.
        if (in.status() != QDataStream::Ok || !readArray(in, level.earliest, level.buckets) ||
            !readArray(in, level.latest, level.buckets) ||
            !readArray(in, level.envelopes, level.buckets * qint64(seriesCount)))
            return false;
        read.levels_.push_back(std::move(level));
    }
    // The last level must be a single bucket, since earliestSeconds() and latestSeconds() take the
    // whole file's range from it.
    if (!readArray(in, read.offsets_, read.levels_.front().buckets + 1) || read.levels_.back().buckets != 1)
        return false;
    read.csvPath_ = csvPath;
    *this = std::move(read);
    return true;
}

void SeriesSummary::addUpperLevels() {
    const int seriesCount = int(series_.size());
    while (levels_.back().buckets > 1) {
        const Level& lower = levels_.back();
        Level upper;
        // Rounds up so that an odd bucket is kept: 5 buckets become 3, then 2, then 1.
        upper.buckets = (lower.buckets + 1) / 2;
        upper.earliest.resize(size_t(upper.buckets));
        upper.latest.resize(size_t(upper.buckets));
        upper.envelopes.resize(size_t(upper.buckets * seriesCount));
        for (qint64 b = 0; b < upper.buckets; ++b) {
            // An odd last bucket is paired with itself, which changes no minimum or maximum: of 5
            // buckets, b = 2 takes 4 and 4.
            const qint64 first = 2 * b, second = std::min(2 * b + 1, lower.buckets - 1);
            upper.earliest[size_t(b)] =
                std::min(lower.earliest[size_t(first)], lower.earliest[size_t(second)]);
            upper.latest[size_t(b)] = std::max(lower.latest[size_t(first)], lower.latest[size_t(second)]);
            for (int s = 0; s < seriesCount; ++s) {
                Envelope e = lower.envelope(s, first);
                e.add(lower.envelope(s, second));
                upper.envelopes[size_t(s * upper.buckets + b)] = e;
            }
        }
        // Must stay after the last use of `lower`, a reference into levels_ that push_back may
        // invalidate.
        levels_.push_back(std::move(upper));
    }
}

} // namespace pelago
