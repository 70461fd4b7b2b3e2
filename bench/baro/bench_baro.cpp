// bench_baro [--megabytes N]
// What a barometric series of one reading a minute for a year (525,600 lines) adds to an export.
// Builds a continuous 2 Hz pressure and temperature record of about N MB (default 50) with the
// virtual logger's memory builder and a series CSV covering it, then exports the raw file into its
// data CSV alternately with the constant correction and with the series (each run a fresh export,
// in this process, wall clock); prints the medians, their difference, and the series' reading alone.
#include "bench_measure.h"
#include "bench_raw_file.h"

#include "common/logger_time.h"
#include "lang/language_table.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "view/barometric_source.h"
#include "view/export_job.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace pelago;

namespace {

using bench::buildRawFile;
using bench::median;

constexpr int kRuns = 7;
constexpr qint64 kSeriesLines = 525600;         // a year of minutes
constexpr qint64 kStart = bench::kRawFileStart; // the record's start on the logger's clock

// One reading a minute for a year from a day before the record: a weather system's swing of ±3 kPa.
QString writeSeries(const QString& home) {
    const QString path = home + QStringLiteral("/baro.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    QByteArray text = "time,kPa\r\n";
    text.reserve(kSeriesLines * 30);
    const qint64 first = kStart - 86400;
    for (qint64 i = 0; i < kSeriesLines; ++i) {
        text += timeText(first + i * 60).toLatin1();
        text += ',';
        text += QByteArray::number(101.3 + 3.0 * std::sin(double(i) / 4000.0), 'f', 3);
        text += "\r\n";
    }
    return file.write(text) == text.size() ? path : QString();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    qint64 megabytes = 50;
    const int mbAt = int(args.indexOf(QStringLiteral("--megabytes")));
    if (mbAt > 0 && mbAt + 1 < args.size()) megabytes = args.at(mbAt + 1).toLongLong();

    QTemporaryDir dir;
    const QString home = dir.path();
    std::fprintf(stderr, "building a raw file of about %lld MB and a series of %lld lines...\n",
                 static_cast<long long>(megabytes), static_cast<long long>(kSeriesLines));
    const QString raw = buildRawFile(home, megabytes);
    const QString series = writeSeries(home);
    if (raw.isEmpty() || series.isEmpty()) return 1;

    const AppFolder folder(home);
    LanguageTable language;
    AppSettings constant;
    AppSettings withSeries;
    withSeries.barometricSeriesPath = series;
    const QString csv = ExportJob::csvPathFor(folder, raw);

    QList<double> plainS, seriesS, loadS;
    qint64 records = 0;
    for (int run = 0; run <= kRuns; ++run) { // run 0 warms up
        for (const AppSettings* settings : {&constant, &withSeries}) {
            QFile::remove(csv); // every run exports
            QElapsedTimer timer;
            timer.start();
            const ExportOutcome outcome = ExportJob::exportFile(folder, *settings, language, raw);
            const double seconds = timer.nsecsElapsed() / 1e9;
            if (!outcome.ok) {
                std::fprintf(stderr, "export failed: %s\n", qPrintable(outcome.errorText));
                return 1;
            }
            records = outcome.recordCount;
            if (run > 0) (settings == &constant ? plainS : seriesS) << seconds;
        }
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!barometric_source::load(series, &error)) return 1;
        if (run > 0) loadS << timer.nsecsElapsed() / 1e9;
    }

    const double plain = median(plainS), with = median(seriesS);
    std::printf("raw file          %8.1f MB, %lld records; series %lld lines, %.1f MB\n",
                QFileInfo(raw).size() / 1e6, static_cast<long long>(records),
                static_cast<long long>(kSeriesLines), QFileInfo(series).size() / 1e6);
    std::printf(
        "method: wall clock of ExportJob::exportFile in this process, alternating the constant and the "
        "series, medians of %d runs after one warm-up; each run exports afresh\n",
        kRuns);
    std::printf("export, constant  %8.3f s\n", plain);
    std::printf("export, series    %8.3f s\n", with);
    std::printf("added             %8.3f s  (target under 1 s); reading the series alone %.3f s\n",
                with - plain, median(loadS));
    return 0;
}
