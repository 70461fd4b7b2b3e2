// bench_plot [--megabytes N]   (bench_plot --child CSV draws once and zooms, in a process of its own)
// Builds a continuous 2 Hz pressure and temperature record of at least N MB (default 100) with the
// virtual logger's memory builder, exports its data CSV once, then measures, each as the median of
// several runs: the summary made from the CSV (against the export it follows), the overview's first
// draw at 1600x900 with CSV and summary present (summary loaded, envelopes read, picture painted),
// zoom and pan redraws, the peak memory of the drawing process, and pelago-cli plot to a PNG.
#include "bench_measure.h"
#include "bench_raw_file.h"

#include "lang/language_table.h"
#include "plot/overview_chart.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "view/export_job.h"
#include "view/series_summary.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

using namespace pelago;

namespace {

using bench::buildRawFile;
using bench::median;
using bench::peakRssKiB;

constexpr int kRuns = 7;
constexpr int kZooms = 60;
const QSize kSize(1600, 900);

// Child: the first draw, then zooms and pans; prints "first medianZoom maxZoom peakKiB".
int runDraws(const QString& csv) {
    QElapsedTimer timer;
    timer.start();
    SeriesSummary summary;
    if (!summary.load(csv)) return 1;
    OverviewChart chart(summary);
    QImage image = OverviewChart::render(kSize, chart.picture(kSize));
    const double first = timer.nsecsElapsed() / 1e6;

    // Zooms of every depth (a factor of 1.25 to a hundred thousand) at random places, and pans of
    // a tenth of the span, as wheel turns and drags do.
    std::mt19937 random(42);
    std::vector<double> redraws;
    const double whole = chart.wholeTo() - chart.wholeFrom();
    for (int i = 0; i < kZooms; ++i) {
        const double span = whole / std::pow(1.25, double(random() % 52));
        double from = chart.wholeFrom() + std::uniform_real_distribution<double>(0, whole - span)(random);
        if (i % 2 == 1) from = std::min(chart.fromSeconds() + span / 10, chart.wholeTo() - span); // a pan
        chart.setSpan(from, from + span);
        timer.restart();
        image = OverviewChart::render(kSize, chart.picture(kSize));
        redraws.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("%.3f %.3f %.3f %lld\n", first, median(redraws),
                *std::max_element(redraws.begin(), redraws.end()), peakRssKiB());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--child")) return runDraws(args.at(2));
    qint64 megabytes = 100;
    const int mbAt = int(args.indexOf(QStringLiteral("--megabytes")));
    if (mbAt > 0 && mbAt + 1 < args.size()) megabytes = args.at(mbAt + 1).toLongLong();

    QTemporaryDir dir;
    const QString home = dir.path();
    std::fprintf(stderr, "building a raw file of at least %lld MB...\n", static_cast<long long>(megabytes));
    const QString raw = buildRawFile(home, megabytes);
    if (raw.isEmpty()) return 1;
    const AppFolder folder(home);
    AppSettings settings;
    LanguageTable language;

    std::vector<double> exportS, summaryS;
    QString csv;
    qint64 records = 0;
    for (int run = 0; run <= kRuns; ++run) { // run 0 warms the page cache up and is not counted
        csv = ExportJob::csvPathFor(folder, raw);
        QFile::remove(csv);
        QElapsedTimer timer;
        timer.start();
        const ExportOutcome outcome = ExportJob::exportFile(folder, settings, language, raw);
        const double exported = timer.nsecsElapsed() / 1e9;
        if (!outcome.ok) return 1;
        records = outcome.recordCount;
        QFile::remove(SeriesSummary::pathFor(csv));
        timer.restart();
        SeriesSummary summary;
        if (!summary.ensure(csv)) return 1;
        const double summarised = timer.nsecsElapsed() / 1e9;
        std::fprintf(stderr, "run %d%s: export %.3f s, summary %.3f s\n", run, run == 0 ? " (warm-up)" : "",
                     exported, summarised);
        if (run == 0) continue;
        exportS.push_back(exported);
        summaryS.push_back(summarised);
    }

    std::vector<double> first, zoom, zoomMax, cliS, cliFreshS;
    qint64 peakKiB = 0;
    for (int run = 0; run < kRuns; ++run) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), csv});
        child.waitForFinished(-1);
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitCode() != 0 || f.size() != 4) return 1;
        first.push_back(f[0].toDouble());
        zoom.push_back(f[1].toDouble());
        zoomMax.push_back(f[2].toDouble());
        peakKiB = std::max(peakKiB, f[3].toLongLong());

        // pelago-cli with the summary stored, and with none (it is made first).
        for (bool stored : {true, false}) {
            if (!stored) QFile::remove(SeriesSummary::pathFor(csv));
            QProcess cli;
            QElapsedTimer timer;
            timer.start();
            cli.start(QStringLiteral(PELAGO_CLI),
                      {QStringLiteral("--home"), home, QStringLiteral("plot"), csv, QStringLiteral("--out"),
                       home + QStringLiteral("/o.png")});
            cli.waitForFinished(-1);
            (stored ? cliS : cliFreshS).push_back(timer.nsecsElapsed() / 1e9);
            if (cli.exitCode() != 0) {
                std::fprintf(stderr, "%s", cli.readAllStandardError().constData());
                return 1;
            }
        }
    }

    std::printf("raw file           %10.1f MB, %lld records\n", QFileInfo(raw).size() / 1e6,
                static_cast<long long>(records));
    std::printf("data CSV           %10.1f MB; summary %.1f MB\n", QFileInfo(csv).size() / 1e6,
                QFileInfo(SeriesSummary::pathFor(csv)).size() / 1e6);
    std::printf("medians of %d runs (wall clock):\n", kRuns);
    std::printf("CSV export         %10.3f s   (baseline: what the summary follows)\n", median(exportS));
    std::printf(
        "summary from CSV   %10.3f s   (target at most 1 s beyond the export; ratio to export %.2f)\n",
        median(summaryS), median(summaryS) / median(exportS));
    std::printf(
        "first draw         %10.1f ms  (target 300 ms: summary loaded, envelopes read, 1600x900 painted, "
        "fresh process)\n",
        median(first));
    std::printf(
        "zoom/pan redraw    %10.1f ms  (target 50 ms: median of %d zooms and pans; slowest %.1f ms, median "
        "of the runs' slowest)\n",
        median(zoom), kZooms, median(zoomMax));
    std::printf(
        "peak memory        %10.1f MB  (target below 200 MB: largest VmHWM of the drawing processes)\n",
        peakKiB / 1024.0);
    std::printf(
        "pelago-cli plot    %10.3f s   (target 2 s: 1600x900 PNG, CSV and summary present, whole process)\n",
        median(cliS));
    std::printf("pelago-cli plot    %10.3f s   (the same with no summary stored: it is made first)\n",
                median(cliFreshS));
    return 0;
}
