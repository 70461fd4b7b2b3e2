// Builds a data CSV of ten million lines (or the count given as the first argument), indexes it
// once, then times showing the first, a middle and the last page of the data table through the
// index, and the last page by a plain read that skips the pages before it.

#include "common/line_index.h"
#include "view/table_page.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace pelago;

namespace {

constexpr int kRowsPerPage = 10000; // the table-rows setting's default
constexpr int kRepeats = 5;

bool writeCsv(const QString& path, qint64 dataLines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray block;
    block.reserve(8 << 20);
    block += "No.,Time,Pressure(kPa),Temperature(C),,,Depth(m)\r\n";
    const QDate startDay(2024, 5, 2);
    char line[96];
    for (qint64 n = 1; n <= dataLines; ++n) {
        const qint64 seconds = n / 4; // four records a second
        const QDate day = startDay.addDays(seconds / 86400);
        const int s = int(seconds % 86400);
        std::snprintf(line, sizeof line, "%lld,%04d-%02d-%02d %02d:%02d:%02d,", static_cast<long long>(n),
                      day.year(), day.month(), day.day(), s / 3600, s / 60 % 60, s % 60);
        block += line;
        block += QByteArray::number(100.0 + double(n % 1000) / 997.0, 'f', 4);
        block += ',';
        block += QByteArray::number(15.0 + double(n % 313) / 311.0, 'f', 4);
        block += ",,,";
        block += QByteArray::number(double(n % 1000) / 997.0 / 9.8 * 1000, 'f', 3);
        block += "\r\n";
        if (block.size() > (7 << 20)) {
            if (file.write(block) != block.size()) return false;
            block.clear();
        }
    }
    return file.write(block) == block.size();
}

// The median of `repeats` timings of `run`, in milliseconds.
template <typename F> double medianMs(F run, int repeats = kRepeats) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The page as a reader without an index gets it: every earlier line is read and dropped.
QStringList plainPage(const QString& path, int page) {
    QFile file(path);
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly)) return lines;
    const qint64 first = TablePage::firstLineOf(kRowsPerPage, page);
    for (qint64 i = 0; i < first && !file.atEnd(); ++i)
        file.readLine();
    while (lines.size() < kRowsPerPage && !file.atEnd())
        lines.append(QString::fromUtf8(file.readLine()).trimmed().left(TablePage::kLineChars));
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 dataLines = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10'000'000;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("bench.CSV"));
    std::printf("writing %lld data lines...\n", static_cast<long long>(dataLines));
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    if (!writeCsv(csv, dataLines)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(csv));
        return 1;
    }
    std::printf("csv: %.1f MB in %.1f s\n", double(QFile(csv).size()) / 1e6, double(timer.elapsed()) / 1e3);

    LineIndex index;
    const double buildMs = medianMs([&] { index.build(csv); }, 3);
    const TablePageLayout last = TablePage::layout(kRowsPerPage, index.lineCount(), INT_MAX);
    const int middle = last.page / 2;
    std::printf("lines: %lld, pages of %d rows: %d\n", static_cast<long long>(index.lineCount()),
                kRowsPerPage, last.page);
    std::printf("index build (once per csv):     %9.1f ms\n", buildMs);

    int sink = 0;
    const double firstMs =
        medianMs([&] { sink += int(TablePage::read(index, kRowsPerPage, 1).lines.size()); });
    const double middleMs =
        medianMs([&] { sink += int(TablePage::read(index, kRowsPerPage, middle).lines.size()); });
    const double lastMs =
        medianMs([&] { sink += int(TablePage::read(index, kRowsPerPage, last.page).lines.size()); });
    const double plainMs = medianMs([&] { sink += int(plainPage(csv, last.page).size()); }, 3);
    // What the table shows: the page read and every line split into its cells, decimals cut.
    const double cellsMs = medianMs([&] {
        for (const QString& line : TablePage::read(index, kRowsPerPage, last.page).lines)
            sink += int(TablePage::rowCells(line, 2, 3).size() > 0);
    });

    if (TablePage::read(index, kRowsPerPage, last.page).lines != plainPage(csv, last.page)) {
        std::fprintf(stderr, "the indexed last page differs from the plain read\n");
        return 1;
    }
    std::printf("first page  (indexed):          %9.2f ms\n", firstMs);
    std::printf("middle page (indexed, page %d): %9.2f ms\n", middle, middleMs);
    std::printf("last page   (indexed, page %d): %9.2f ms\n", last.page, lastMs);
    std::printf("last page, cells split (table): %9.2f ms\n", cellsMs);
    std::printf("last page   (plain skip read):  %9.2f ms\n", plainMs);
    std::printf("ratio last/first (indexed):     %9.2f\n", lastMs / firstMs);
    std::printf("ratio plain/indexed last page:  %9.1f\n", plainMs / lastMs);
    std::printf("(%d rows read)\n", sink);
    return cellsMs < 100.0 ? 0 : 2;
}
