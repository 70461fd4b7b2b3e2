// bench_tides [--days N] [--keep]
// Writes a data CSV of N days (default 365) of 1 Hz records (a tide of four constituents plus
// swell) and times the whole analysis as `pelago-cli tides` runs it: reading and averaging the
// depth column to 10 minutes, the Rayleigh choice and least-squares fit, writing the constituent
// table and the series file. Baseline in the same run: reading the file through once in 1 MiB
// blocks. Medians of 3 runs, each after the file was read once so that it sits in the page cache.
#include "bench_measure.h"

#include "tide/harmonic_analysis.h"
#include "tide/tide_files.h"

#include "common/atomic_file.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace pelago;

namespace {

using bench::median;

constexpr int kRuns = 3;

// Writes v in decimal, zero-padded to at least width digits, and returns the position after the
// last one; no terminator is added. Digits are produced lowest first and copied in reverse: 7 with
// width 2 yields 07. The loop body runs at least once, so 0 without a width still gives a digit. v
// must not be negative, and width must not exceed the 24 places.
char* writeUnsigned(char* out, qint64 v, int width = 0) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0 || n < width);
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

// Fixed-point text with `decimals` decimals.
char* writeFixed(char* out, double v, int decimals) {
    if (v < 0) {
        *out++ = '-';
        v = -v;
    }
    // decimals must be 3 or 5, the two cases this scale covers.
    const qint64 scale = decimals == 3 ? 1000 : 100000;
    // Rounding comes before the split so that a carry reaches the whole part: 7.9996 with 3
    // decimals becomes 8000, then 8 and 000.
    const qint64 scaled = qint64(std::llround(v * double(scale)));
    out = writeUnsigned(out, scaled / scale);
    *out++ = '.';
    return writeUnsigned(out, scaled % scale, decimals);
}

bool writeCsv(const QString& path, qint64 days) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("序号,时间,压力(kPa),温度(C),,,深度(m)\r\n");
    // Counted in seconds from 2000-01-01; it is a whole number of days (8894), so each day's lines
    // can start at 00:00:00.
    const qint64 start = 768441600; // 2024-05-08 00:00:00
    // In degrees per hour, hence the π/180 and the division of t by 3600 below; 30.0 comes round
    // once in 12 hours.
    const double speeds[4] = {28.9841042, 30.0, 15.0410686, 13.9430356};
    const double amplitudes[4] = {1.2, 0.4, 0.35, 0.25};
    std::vector<char> buffer(1 << 24);
    char* out = buffer.data();
    qint64 number = 1;
    for (qint64 day = 0; day < days; ++day) {
        // Formatted once a day, since only the time changes within it; the format gives the 10
        // bytes copied into each line.
        const QByteArray date =
            QDate(2000, 1, 1).addDays((start / 86400) + day).toString(u"yyyy-MM-dd").toLatin1();
        for (int second = 0; second < 86400; ++second, ++number) {
            const double t = double(day * 86400 + second);
            // The tidal amplitudes add up to 2.2 m and the swell adds 0.4 m, so depth stays
            // between 5.4 and 10.6 m.
            double depth = 8.0 + 0.4 * std::sin(2 * M_PI * t / 9.7);
            for (int k = 0; k < 4; ++k)
                depth += amplitudes[k] * std::cos(speeds[k] * M_PI / 180.0 * t / 3600.0 + k);
            out = writeUnsigned(out, number);
            *out++ = ',';
            std::memcpy(out, date.constData(), 10);
            out += 10;
            *out++ = ' ';
            out = writeUnsigned(out, second / 3600, 2);
            *out++ = ':';
            out = writeUnsigned(out, second / 60 % 60, 2);
            *out++ = ':';
            out = writeUnsigned(out, second % 60, 2);
            *out++ = ',';
            // Pressure in kPa follows from the depth above a constant 100: 8 m gives 100 + 8 ×
            // 1.025 × 9.8, written as 180.36000.
            out = writeFixed(out, 100.0 + depth * 1.025 * 9.8, 5);
            // These 12 bytes hold a constant temperature and leave the two unnamed columns empty,
            // so that depth lands in the seventh.
            std::memcpy(out, ",20.12500,,,", 12);
            out += 12;
            out = writeFixed(out, depth, 3);
            *out++ = '\r';
            *out++ = '\n';
            // Checked after each line, so the next one finds at least 256 bytes free, several
            // times what a line needs.
            if (out - buffer.data() > qsizetype(buffer.size()) - 256) {
                if (file.write(buffer.data(), out - buffer.data()) != out - buffer.data()) return false;
                out = buffer.data();
            }
        }
    }
    return file.write(buffer.data(), out - buffer.data()) == out - buffer.data();
}

// Times one sequential read, opening included, or returns -1 when the file cannot be opened.
double readThrough(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    QByteArray block(1 << 20, Qt::Uninitialized);
    quint64 sum = 0;
    qint64 n = 0;
    while ((n = file.read(block.data(), block.size())) > 0)
        sum += quint8(block[n - 1]);
    const double seconds = timer.nsecsElapsed() / 1e9;
    return sum == quint64(-1) ? -1 : seconds; // `sum` keeps the reads from being optimised away
}

struct Timing {
    double read = 0, fit = 0, write = 0;
    double total() const { return read + fit + write; }
};

// Runs read, fit and write in that order, each using the results before it, and restarts the one
// timer in between so that the parts do not overlap. The counts are set only when all three
// succeed.
bool analyseOnce(const QString& csv, Timing* timing, qsizetype* constituents, qsizetype* levels) {
    QElapsedTimer timer;
    timer.start();
    WaterLevelSeries series;
    QString error;
    if (!WaterLevelSeries::readDataCsv(csv, WaterLevelSeries::kDefaultIntervalSeconds, &series, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    timing->read = timer.nsecsElapsed() / 1e9;
    timer.restart();
    TideAnalysis analysis;
    if (!HarmonicAnalysis::analyse(series, {}, &analysis, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    timing->fit = timer.nsecsElapsed() / 1e9;
    timer.restart();
    // Drops the 4 characters of .CSV; the output paths are built from the rest, so each run writes
    // to the same ones.
    const QString base = csv.left(csv.size() - 4);
    if (!tide_files::writeSeriesCsv(tide_files::seriesPathFor(base), series, analysis, &error) ||
        !writeFileAtomically(tide_files::constituentsPathFor(base), tide_files::constituentsCsv(analysis),
                             &error))
        return false;
    timing->write = timer.nsecsElapsed() / 1e9;
    *constituents = analysis.constituents.size();
    *levels = qsizetype(series.times.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    qint64 days = 365;
    const qsizetype daysAt = args.indexOf(QStringLiteral("--days"));
    if (daysAt > 0 && daysAt + 1 < args.size()) days = args.at(daysAt + 1).toLongLong();
    QTemporaryDir dir;
    if (args.contains(QStringLiteral("--keep"))) {
        dir.setAutoRemove(false);
        std::fprintf(stderr, "files kept in %s\n", qPrintable(dir.path()));
    }
    const QString csv = dir.filePath(QStringLiteral("YEAR.CSV"));
    std::fprintf(stderr, "writing %lld days of 1 Hz records...\n", static_cast<long long>(days));
    if (!writeCsv(csv, days)) return 1;
    const qint64 bytes = QFileInfo(csv).size();

    std::vector<double> total, read, fit, write, baseline;
    qsizetype constituents = 0, levels = 0;
    // Counting from 0 to kRuns inclusive makes four passes, of which the first is dropped.
    for (int run = 0; run <= kRuns; ++run) {
        readThrough(csv); // into the page cache
        Timing timing;
        if (!analyseOnce(csv, &timing, &constituents, &levels)) return 1;
        const double plain = readThrough(csv);
        if (run == 0) continue; // warm-up
        total.push_back(timing.total());
        read.push_back(timing.read);
        fit.push_back(timing.fit);
        write.push_back(timing.write);
        baseline.push_back(plain);
    }
    std::printf("tides: %lld records (%lld days at 1 Hz, %.2f GB data CSV) -> %lld levels of 10 min, %lld "
                "constituents\n",
                static_cast<long long>(days * 86400), static_cast<long long>(days), bytes / 1e9,
                static_cast<long long>(levels), static_cast<long long>(constituents));
    // Each median is taken on its own, so the three parts need not add up to the total.
    std::printf("  analysis %.2f s (read and average %.2f s, fit %.2f s, write %.2f s); target < 5 s\n",
                median(total), median(read), median(fit), median(write));
    std::printf("  baseline: reading the file through once %.2f s; ratio %.2f\n", median(baseline),
                median(total) / median(baseline));
    std::printf("  method: wall clock of the library calls `tides` makes, median of %d runs after a warm-up, "
                "file in the page cache\n",
                kRuns);
    // Exit status 2 means the target was missed; 1 stands for a failed write or analysis.
    return median(total) < 5.0 ? 0 : 2;
}
