/*
 * Turns a data CSV into a SeriesSummary: time range, value envelopes and file offset for each
 * bucket of records. build() cuts the file at line starts, has countLines() count the lines of
 * each part, adds these counts up to the line number where each part begins, then runs parsePart()
 * on the same parts. The parts share one BaseBuckets without a lock, because a bucket is filled
 * only by the part in which its first record starts. The caller's summary is replaced at the very
 * end, so a failed or cancelled build leaves it as it was.
 */
#include "series_summary_builder.h"

#include "csv_record_line.h"
#include "series_summary.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <thread>

namespace pelago {

namespace {

constexpr qint64 kBlockBytes = 4 << 20;
constexpr int kColumns = CsvRecordLine::kValueColumns;

// Reads the lines of a file from a line start on, a block at a time.
class LineReader {
  public:
    LineReader(const QString& path, qint64 from) : file_(path), position_(from) {
        if (file_.open(QIODevice::ReadOnly)) file_.seek(from);
    }
    bool isOpen() const { return file_.isOpen(); }
    // The next line with its line end, or false at the end of the file (or on a read fault).
    bool next(const char*& begin, const char*& end) {
        // The pointers handed out lead into buffer_ and hold only until the next call, because
        // refill() moves the unread bytes to the front.
        for (;;) {
            if (const char* nl = static_cast<const char*>(std::memchr(at_, '\n', size_t(stop_ - at_)))) {
                begin = at_;
                end = nl + 1;
                position_ += end - at_;
                at_ = end;
                return true;
            }
            if (!refill()) {
                if (at_ == stop_) return false;
                begin = at_; // a last line without a line end
                end = stop_;
                position_ += end - at_;
                at_ = stop_;
                return true;
            }
        }
    }
    qint64 position() const { return position_; } // of the next line

  private:
    bool refill() {
        const qint64 kept = stop_ - at_;
        if (kept >= qint64(buffer_.size()) / 2) buffer_.resize(buffer_.size() * 2); // a very long line
        std::memmove(buffer_.data(), at_, size_t(kept));
        const qint64 got = file_.read(buffer_.data() + kept, qint64(buffer_.size()) - kept);
        at_ = buffer_.data();
        // A read fault gives -1 and counts as no bytes, so at_ and stop_ still enclose the
        // unfinished line that next() hands out last.
        stop_ = at_ + kept + std::max<qint64>(got, 0);
        return got > 0;
    }

    QFile file_;
    std::vector<char> buffer_ = std::vector<char>(size_t(kBlockBytes));
    const char* at_ = buffer_.data();
    const char* stop_ = buffer_.data();
    qint64 position_;
};

// The first-level buckets as they are filled, for every value column.
struct BaseBuckets {
    // offsets has one entry more than there are buckets; the last stays at the file size and so
    // marks the end of the last bucket.
    std::vector<qint64> earliest, latest, offsets;
    std::vector<Envelope> envelopes; // column c, bucket b at [c * buckets + b]
    qint64 buckets = 0;
    // Atomic because several parts may find values in the same column; the vectors need no such
    // care, as parts write different buckets.
    std::array<std::atomic_bool, kColumns> used{};
};

// Parses the lines from `from` (line number `line`), filling the buckets that start before `to`.
bool parsePart(const QString& path, qint64 from, qint64 to, qint64 line, int timeField, BaseBuckets& out,
               const std::atomic_bool* cancel, std::atomic<qint64>& bytesDone) {
    LineReader reader(path, from);
    if (!reader.isOpen()) return false;
    const char *begin = nullptr, *end = nullptr;
    // The lines before this part's first bucket belong to the part before.
    qint64 lineStart = from;
    while ((line == 0 || (line - 1) % SeriesSummary::kBaseRecords != 0) && reader.next(begin, end)) {
        ++line;
        lineStart = reader.position();
    }
    std::array<bool, kColumns> used{};
    CsvRecordLine record;
    record.timeField = timeField;
    // Skipped lines are left out of the progress count, since the part before reads them too and
    // counts them.
    qint64 reported = lineStart;
    // Past `to` the loop runs on until the next record would open a new bucket. A part in which no
    // bucket starts has already skipped to or beyond `to` and stops here at once.
    while (lineStart < to || (line - 1) % SeriesSummary::kBaseRecords != 0) {
        if (!reader.next(begin, end)) break;
        const qint64 r = line - 1;
        const qint64 b = r >> SeriesSummary::kBaseRecordsLog2;
        // The mask and the shift above equal remainder and division only while kBaseRecords is a
        // power of two, 1 << kBaseRecordsLog2.
        if ((r & (SeriesSummary::kBaseRecords - 1)) == 0) {
            out.offsets[size_t(b)] = lineStart;
            // Looked at once per bucket, which keeps the cost out of the line loop; build() tells
            // this false from a read failure by testing cancel first.
            if (cancel && cancel->load(std::memory_order_relaxed)) return false;
            bytesDone += reader.position() - reported;
            reported = reader.position();
        }
        record.parse(begin, end);
        if (record.hasTime) {
            out.earliest[size_t(b)] = std::min(out.earliest[size_t(b)], record.timeSeconds);
            out.latest[size_t(b)] = std::max(out.latest[size_t(b)], record.timeSeconds);
        }
        for (int c = 0; c < kColumns; ++c) {
            if (!record.has(c)) continue;
            out.envelopes[size_t(c * out.buckets + b)].add(float(record.values[size_t(c)]));
            used[size_t(c)] = true;
        }
        ++line;
        lineStart = reader.position();
    }
    bytesDone += reader.position() - reported;
    // Merged once at the end, so that the threads don't contend for the shared flags at every
    // value.
    for (int c = 0; c < kColumns; ++c)
        if (used[size_t(c)]) out.used[size_t(c)] = true;
    return true;
}

// Lines in [from, to) of the file; `lastEnd` tells whether the part's last byte is a line end.
qint64 countLines(const QString& path, qint64 from, qint64 to, bool& lastEnd) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from)) return -1;
    std::vector<char> block(static_cast<size_t>(kBlockBytes));
    qint64 lines = 0;
    lastEnd = false;
    for (qint64 at = from; at < to;) {
        const qint64 got = file.read(block.data(), std::min<qint64>(kBlockBytes, to - at));
        // Reading nothing before `to` means a fault or a file that has shrunk since its size was
        // taken; either way the count would be wrong.
        if (got <= 0) return -1;
        lines += std::count(block.data(), block.data() + got, '\n');
        lastEnd = block[size_t(got - 1)] == '\n';
        at += got;
    }
    return lines;
}

// The start of the first line at or after `at`.
qint64 lineStartFrom(const QString& path, qint64 at) {
    if (at == 0) return 0;
    QFile file(path);
    // Starts one byte early to see whether `at` is itself a line start: for at = 100 with a line
    // end at byte 99, the result is 99 + 0 + 1 = 100. Reading from 100 would lose that line start
    // and give the next one.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(at - 1)) return -1;
    char block[4096];
    for (qint64 pos = at - 1;;) {
        const qint64 got = file.read(block, sizeof block);
        if (got <= 0) return pos;
        if (const char* nl = static_cast<const char*>(std::memchr(block, '\n', size_t(got))))
            return pos + (nl - block) + 1;
        pos += got;
    }
}

} // namespace

bool SeriesSummaryBuilder::build(const QString& csvPath, SeriesSummary& summary, QString* errorText,
                                 const std::function<void(qint64, qint64)>& progress,
                                 const std::atomic_bool* cancel, int threads, qint64 minPartBytes) {
    auto fail = [&](const QString& why) {
        if (errorText) *errorText = why;
        return false;
    };
    QFile csv(csvPath);
    if (!csv.open(QIODevice::ReadOnly)) return fail(csv.errorString());
    const QFileInfo info(csvPath);
    const qint64 bytes = csv.size();
    const qint64 modifiedMs = info.lastModified().toMSecsSinceEpoch();
    QByteArray header = csv.readLine(1 << 16);
    while (header.endsWith('\n') || header.endsWith('\r'))
        header.chop(1);
    csv.close();
    const int timeField = CsvRecordLine::timeFieldOf(header);

    if (threads <= 0) threads = std::max(1, QThread::idealThreadCount());
    // With 8 threads and 16 MiB parts, a 100 MiB file gives 6 parts; a 10 MiB or empty file gives
    // 0, raised to 1.
    const int parts = int(std::clamp<qint64>(bytes / std::max<qint64>(minPartBytes, 1), 1, threads));
    // The extra last entry is the file size, so part i is always [starts[i], starts[i + 1]). Parts
    // may be empty when one line spans several cuts.
    std::vector<qint64> starts(size_t(parts) + 1, bytes);
    for (int i = 0; i < parts; ++i)
        starts[size_t(i)] = lineStartFrom(csvPath, bytes * i / parts);
    for (qint64 s : starts)
        if (s < 0) return fail(QStringLiteral("cannot read %1").arg(csvPath));

    // First pass: the line each part starts with.
    std::vector<qint64> lines(size_t(parts), 0);
    // char and not bool: std::vector<bool> packs its elements into shared bytes, and threads
    // writing neighbouring ones would race.
    std::vector<char> lastEnds(size_t(parts), 0);
    // Part 0 runs on the calling thread. All threads are joined before the return, so the results
    // can then be read without locks.
    auto runParts = [&](const std::function<void(int)>& work) {
        std::vector<std::thread> pool;
        for (int i = 1; i < parts; ++i)
            pool.emplace_back(work, i);
        work(0);
        for (std::thread& t : pool)
            t.join();
    };
    runParts([&](int i) {
        bool lastEnd = false;
        lines[size_t(i)] = countLines(csvPath, starts[size_t(i)], starts[size_t(i) + 1], lastEnd);
        lastEnds[size_t(i)] = lastEnd;
    });
    std::vector<qint64> firstLine(size_t(parts), 0);
    qint64 totalLines = 0;
    for (int i = 0; i < parts; ++i) {
        if (lines[size_t(i)] < 0) return fail(QStringLiteral("cannot read %1").arg(csvPath));
        firstLine[size_t(i)] = totalLines;
        totalLines += lines[size_t(i)];
    }
    if (bytes > 0 && !lastEnds.back()) ++totalLines; // a last line without a line end
    const qint64 records = std::max<qint64>(totalLines - 1, 0);

    BaseBuckets base;
    // Rounded up, so a partly filled last bucket counts; a CSV without records still gets one
    // empty bucket.
    base.buckets =
        std::max<qint64>(1, (records + SeriesSummary::kBaseRecords - 1) / SeriesSummary::kBaseRecords);
    // Start values that any real time replaces; a bucket without a time keeps earliest above
    // latest.
    base.earliest.assign(size_t(base.buckets), std::numeric_limits<qint64>::max());
    base.latest.assign(size_t(base.buckets), std::numeric_limits<qint64>::min());
    base.offsets.assign(size_t(base.buckets) + 1, bytes);
    base.envelopes.assign(size_t(base.buckets * kColumns), Envelope{});

    // Second pass: the buckets.
    std::atomic<qint64> bytesDone{0};
    std::vector<char> ok(size_t(parts), 0);
    std::atomic_int running{parts};
    std::thread reporter;
    if (progress) { // from this thread's caller's point of view: called on a thread of its own
        // The callback runs on this thread while the parts are parsed, so it must not rely on the
        // caller's thread. The loop ends once the last part has lowered running to 0.
        reporter = std::thread([&] {
            while (running.load() > 0) {
                progress(std::min(bytesDone.load(), bytes), bytes);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    runParts([&](int i) {
        ok[size_t(i)] = parsePart(csvPath, starts[size_t(i)], starts[size_t(i) + 1], firstLine[size_t(i)],
                                  timeField, base, cancel, bytesDone);
        --running;
    });
    // Must come before every return below: the thread uses local variables by reference, and
    // destroying a joinable std::thread ends the program.
    if (reporter.joinable()) reporter.join();
    // Tested before ok, because a cancelled part also reports false and would be taken for an
    // unreadable file.
    if (cancel && cancel->load()) return fail(QStringLiteral("cancelled"));
    if (std::find(ok.begin(), ok.end(), 0) != ok.end())
        return fail(QStringLiteral("cannot read %1").arg(csvPath));
    // The header's bytes are not in bytesDone, so the full count is reported here, from the
    // calling thread and after the reporter has ended.
    if (progress) progress(bytes, bytes);

    SeriesSummary made;
    made.csvPath_ = csvPath;
    made.csvBytes_ = bytes;
    made.csvModifiedMs_ = modifiedMs;
    made.header_ = QString::fromUtf8(header);
    made.records_ = records;
    SeriesSummary::Level first;
    first.buckets = base.buckets;
    first.earliest = std::move(base.earliest);
    first.latest = std::move(base.latest);
    const QStringList titles = made.header_.split(QLatin1Char(','));
    for (int c = 0; c < kColumns; ++c) {
        // Columns without a single value are dropped from series_ and envelopes alike, so the k-th
        // series kept owns envelopes [k * buckets, (k + 1) * buckets).
        if (!base.used[size_t(c)]) continue;
        // Value columns follow the time field: with timeField 1, c = 0 is field 2. A field beyond
        // the header's titles gets an empty title.
        const int column = timeField + 1 + c; // the CSV field: a table column for a data CSV
        made.series_.push_back({column, titles.value(column)});
        first.envelopes.insert(first.envelopes.end(), base.envelopes.begin() + c * base.buckets,
                               base.envelopes.begin() + (c + 1) * base.buckets);
    }
    made.levels_.push_back(std::move(first));
    made.offsets_ = std::move(base.offsets);
    made.addUpperLevels();
    summary = std::move(made);
    return true;
}

} // namespace pelago
