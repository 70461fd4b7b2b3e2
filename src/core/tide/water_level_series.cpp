/*
 * Reduces a long data CSV to one mean water level per interval. The file is cut into chunks at
 * line starts, and a ChunkReader per chunk, each on its own thread, adds depths into bins keyed by
 * interval number. After the threads are joined, the bins are sorted, bins with the same key are
 * merged, and sparse ones are dropped against the median count. Sums and counts are kept apart
 * until the end, so the split into chunks doesn't shift the means.
 */
#include "water_level_series.h"

#include "common/civil_days.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <thread>

namespace pelago {

namespace {

// Field numbers count from 0, so the depth is the seventh field.
constexpr int kTimeField = 1;
constexpr int kDepthField = 6;
constexpr int kTimeChars = 19; // "yyyy-mm-dd hh:mm:ss"
// Sets how many threads are worth starting: with less than twice this many bytes of data, one
// thread reads it all.
constexpr qint64 kMinimumChunkBytes = 1 << 22;

struct Bin {
    qint64 key;
    double sum;
    qint64 count;
};

int digits2(const char* p) {
    return (p[0] - '0') * 10 + (p[1] - '0');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Days from 2000-01-01 to a civil date.
qint64 daysSince2000(int y, int m, int d) {
    return daysFromCivil(y, m, d) - 10957;
}

// Rounds down for negative a too, where plain division rounds towards 0: floorDiv(-1, 600) is -1,
// not 0. Times before 2000 thus get bins of equal width. b must be positive.
qint64 floorDiv(qint64 a, qint64 b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// A decimal text as written by the export ("-1.234", "12", "0"); false when it is not one.
bool parseDecimal(const char* p, const char* end, double* value) {
    // The sign is kept apart from the digits, so that "-0.5" does not lose it with its whole part
    // of 0. "-1.234" gives whole 1, fraction 234 and scale 1000.
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    qint64 whole = 0, fraction = 0, scale = 1;
    const char* start = p;
    // The limits of 15 whole and 12 fractional digits keep the sums within 64 bits. A longer
    // number leaves digits over and is refused by the check at the end.
    while (p < end && isDigit(*p) && p - start < 15)
        whole = whole * 10 + (*p++ - '0');
    bool any = p > start;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && isDigit(*p) && scale < 1000000000000LL) {
            fraction = fraction * 10 + (*p++ - '0');
            scale *= 10;
            any = true;
        }
    }
    // Lines are split at the line feed alone, so the last field may still carry its carriage
    // return.
    while (p < end && (*p == ' ' || *p == '\r'))
        ++p;
    if (!any || p != end) return false;
    const double v = double(whole) + double(fraction) / double(scale);
    *value = negative ? -v : v;
    return true;
}

// Averages the lines that start in [begin, end) into bins in order of appearance.
class ChunkReader {
  public:
    explicit ChunkReader(qint64 interval) : interval_(interval) {}

    void read(const char* begin, const char* end) {
        const char* p = begin;
        while (p < end) {
            const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (!lineEnd) lineEnd = end;
            readLine(p, lineEnd);
            p = lineEnd + 1;
        }
    }

    std::vector<Bin> bins;
    qint64 samples = 0;

  private:
    void readLine(const char* p, const char* end) {
        const char* fields[kDepthField + 2] = {};
        int count = 0;
        fields[count++] = p;
        for (const char* q = p; q < end && count <= kDepthField + 1; ++q)
            if (*q == ',') fields[count++] = q + 1;
        if (count <= kDepthField) return;
        // The depth ends at the comma after it, or at the line's end when it is the last field.
        const char* depthEnd = count > kDepthField + 1 ? fields[kDepthField + 1] - 1 : end;
        double depth = 0;
        if (depthEnd == fields[kDepthField] || !parseDecimal(fields[kDepthField], depthEnd, &depth)) return;
        qint64 seconds = 0;
        if (!timeOf(fields[kTimeField], fields[kTimeField + 1] - 1, &seconds)) return;
        // Adding half an interval rounds to the nearest mark: with 600 s, second 899 gives key 1
        // and second 900 gives key 2, whose middle is 1200.
        const qint64 key = floorDiv(seconds + interval_ / 2, interval_);
        // Only the last bin is compared, which suffices while time runs forward. A key that comes
        // back later opens a second bin, merged in readDataCsv.
        if (bins.empty() || bins.back().key != key) bins.push_back({key, 0.0, 0});
        bins.back().sum += depth;
        ++bins.back().count;
        ++samples;
    }

    bool timeOf(const char* p, const char* end, qint64* seconds) {
        if (end - p != kTimeChars || p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' ||
            p[16] != ':')
            return false;
        // Consecutive lines mostly share their date, so the day is worked out only when its text
        // changes. lastDate_ is stored only after the checks, so a match needs no new ones.
        if (std::memcmp(p, lastDate_, 10) != 0) {
            for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
                if (!isDigit(p[i])) return false;
            const int y = digits2(p) * 100 + digits2(p + 2), m = digits2(p + 5), d = digits2(p + 8);
            if (m < 1 || m > 12 || d < 1 || d > 31) return false;
            std::memcpy(lastDate_, p, 10);
            lastDaySeconds_ = daysSince2000(y, m, d) * 86400;
        }
        for (int i : {11, 12, 14, 15, 17, 18})
            if (!isDigit(p[i])) return false;
        *seconds = lastDaySeconds_ + digits2(p + 11) * 3600 + digits2(p + 14) * 60 + digits2(p + 17);
        return true;
    }

    qint64 interval_;
    char lastDate_[10] = {};
    qint64 lastDaySeconds_ = 0;
};

} // namespace

// The interval must be above 0, since the bin keys are found by dividing by it.
bool WaterLevelSeries::readDataCsv(const QString& csvPath, qint64 intervalSeconds, WaterLevelSeries* series,
                                   QString* error) {
    *series = WaterLevelSeries();
    series->intervalSeconds = intervalSeconds;
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(csvPath, file.errorString());
        return false;
    }
    const qint64 size = file.size();
    // Holds the bytes when the file cannot be mapped. It must live as long as the readers use
    // data, hence its place outside the branch.
    QByteArray unmapped;
    const char* data = size > 0 ? reinterpret_cast<const char*>(file.map(0, size)) : nullptr;
    if (!data && size > 0) {
        unmapped = file.readAll();
        data = unmapped.constData();
    }
    const char* const end = data + size;
    // The header line is not data.
    const char* first = data ? static_cast<const char*>(std::memchr(data, '\n', size_t(size))) : nullptr;
    first = first ? first + 1 : end;

    // Chunks that begin at line starts, read side by side.
    const int threads =
        int(std::clamp<qint64>((end - first) / kMinimumChunkBytes, 1,
                               std::max(1u, std::min(8u, std::thread::hardware_concurrency()))));
    std::vector<const char*> bounds{first};
    for (int t = 1; t < threads; ++t) {
        // An even split usually lands inside a line, so the bound moves past the next line feed.
        // The chunk before reads that line whole, and none is read twice.
        const char* at = first + (end - first) * t / threads;
        const char* next = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        bounds.push_back(next ? std::max(next + 1, bounds.back()) : end);
    }
    bounds.push_back(end);
    std::vector<ChunkReader> readers;
    readers.assign(size_t(threads), ChunkReader{intervalSeconds});
    std::vector<std::thread> workers;
    // Each worker touches only its own reader and range, so no lock is needed. t is captured by
    // value because the loop goes on changing it.
    for (int t = 1; t < threads; ++t)
        workers.emplace_back([&, t] { readers[size_t(t)].read(bounds[size_t(t)], bounds[size_t(t) + 1]); });
    readers[0].read(bounds[0], bounds[1]);
    for (std::thread& w : workers)
        w.join();

    std::vector<Bin> bins;
    for (ChunkReader& r : readers) {
        bins.insert(bins.end(), r.bins.begin(), r.bins.end());
        series->samplesUsed += r.samples;
    }
    if (bins.empty()) {
        *error =
            QStringLiteral("%1 holds no depth (is it a data CSV of a recording in the water?)").arg(csvPath);
        return false;
    }
    // Mostly in order already; a clock set back or chunk edges give repeated keys.
    std::stable_sort(bins.begin(), bins.end(), [](const Bin& x, const Bin& y) { return x.key < y.key; });
    std::vector<Bin> merged;
    for (const Bin& b : bins) {
        // Adding sums and counts weighs each part by its samples: 10 m over 4 samples and 20 m
        // over 6 give 30 / 10 = 3 m, where averaging the two means would give 2.92.
        if (!merged.empty() && merged.back().key == b.key) {
            merged.back().sum += b.sum;
            merged.back().count += b.count;
        } else {
            merged.push_back(b);
        }
    }
    std::vector<qint64> counts;
    for (const Bin& b : merged)
        counts.push_back(b.count);
    // Finds the median without a full sort. There is at least one count, because an empty result
    // has returned above.
    std::nth_element(counts.begin(), counts.begin() + qsizetype(counts.size() / 2), counts.end());
    const qint64 usual = counts[counts.size() / 2];
    series->samplesUsed = 0;
    for (const Bin& b : merged) {
        // With a usual count of 600, a bin of 300 stays and one of 299 goes. The median bin itself
        // passes, so a successful read never gives an empty series.
        if (2 * b.count < usual) continue;
        series->times.push_back(b.key * intervalSeconds);
        series->levelsM.push_back(b.sum / double(b.count));
        series->samplesUsed += b.count;
    }
    return true;
}

} // namespace pelago
