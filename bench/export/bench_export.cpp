// bench_export [--megabytes N] [--keep]   (bench_export --child HOME RAWFILE [netcdf] exports once)
// Builds a continuous 2 Hz pressure and temperature record of at least N MB (default 100) with the
// virtual logger's memory builder, writes it as a raw file, then runs the export in a child
// process (so that its peak memory is the export's alone) and times cp of a file of the CSV's size,
// plain and flushed to disk, right after each export; medians of several runs, each started after
// a sync with its source file in the page cache. Then the NetCDF export of the same file, timed
// against the CSV export.
#include "bench_measure.h"
#include "bench_raw_file.h"

#include "lang/language_table.h"
#include "netcdf/record_netcdf_export.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "view/export_job.h"
#include "view/line_count_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <unistd.h>

using namespace pelago;

namespace {

using bench::buildRawFile;
using bench::median;
using bench::peakRssKiB;

// CPU seconds (user + system) of this process or of its waited-for children: steadier than the
// wall clock on a machine shared with other work.
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Child: export once, print "seconds peakKiB csvBytes records cpuSeconds".
int runExport(const QString& home, const QString& raw, bool netcdf) {
    const AppFolder folder(home);
    AppSettings settings;
    LanguageTable language;
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const ExportOutcome outcome =
        netcdf ? RecordNetcdfExport::exportFile(folder, settings, raw, {}, {UtcOffset{0}, {}, {}, {}})
               : ExportJob::exportFile(folder, settings, language, raw);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    if (!outcome.ok) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(outcome.errorText));
        return 1;
    }
    std::printf("%.6f %lld %lld %lld %.6f\n", seconds, peakRssKiB(), QFileInfo(outcome.csvPath).size(),
                static_cast<long long>(outcome.recordCount), cpu);
    return 0;
}

constexpr int kRuns = 7;

// Reads a file through, so that a timed run finds it in the page cache (this machine reclaims
// clean pages it sees as cold, which made some copies read their source from the disk).
void warmCache(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    QByteArray block(1 << 20, Qt::Uninitialized);
    while (file.read(block.data(), block.size()) > 0) {
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == QLatin1String("--child"))
        return runExport(args.at(2), args.at(3), args.size() == 5 && args.at(4) == QLatin1String("netcdf"));

    qint64 megabytes = 100;
    const int mbAt = int(args.indexOf(QStringLiteral("--megabytes")));
    if (mbAt > 0 && mbAt + 1 < args.size()) megabytes = args.at(mbAt + 1).toLongLong();
    QTemporaryDir dir;
    const QString home = dir.path();
    if (args.contains(QStringLiteral("--keep"))) { // leave the files for a profiler run of --child
        dir.setAutoRemove(false);
        std::fprintf(stderr, "files kept in %s\n", qPrintable(home));
    }

    std::fprintf(stderr, "building a raw file of at least %lld MB...\n", static_cast<long long>(megabytes));
    const QString raw = buildRawFile(home, megabytes);
    if (raw.isEmpty()) return 1;
    const qint64 rawBytes = QFileInfo(raw).size();

    // Repeated runs, medians reported: the machine's page cache, disk and neighbours make single
    // runs noisy (by a factor of two or more, for the export and for cp alike). Each export is
    // followed at once by its baselines, cp of a file of the CSV's size (the CSV itself) and the
    // same copy made durable by flushing it to the disk; each run's own ratio is shown as well.
    const QString csv = ExportJob::csvPathFor(AppFolder(home), raw);
    const QByteArray source = QFile::encodeName(csv), target = QFile::encodeName(home) + "/copy.csv";
    QList<double> exportWall, exportCpu, cpWall, cpCpu, durableWall, ratios;
    qint64 peakKiB = 0, csvBytes = 0;
    QByteArray records;
    // Run 0 warms up (the page cache settles after the raw file was built) and is not counted.
    for (int run = 0; run <= kRuns; ++run) {
        QFile::remove(csv); // no cache: every run exports
        QFile::remove(LineCountFile::pathFor(csv));
        ::sync(); // every timed run starts with no earlier writes still going to the disk
        warmCache(raw);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), home, raw});
        child.waitForFinished(-1);
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitCode() != 0 || fields.size() != 5) {
            std::fprintf(stderr, "%s", child.readAllStandardError().constData());
            return 1;
        }
        exportWall << fields.at(0).toDouble();
        peakKiB = std::max(peakKiB, fields.at(1).toLongLong());
        csvBytes = fields.at(2).toLongLong();
        records = fields.at(3);
        exportCpu << fields.at(4).toDouble();

        for (bool durable : {false, true}) {
            QFile::remove(QFile::decodeName(target));
            ::sync();
            warmCache(csv);
            const QByteArray command =
                "cp '" + source + "' '" + target + "'" + (durable ? " && sync -d '" + target + "'" : "");
            const double childCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
            QElapsedTimer timer;
            timer.start();
            if (std::system(command.constData()) != 0) return 1;
            (durable ? durableWall : cpWall) << timer.nsecsElapsed() / 1e9;
            if (!durable) cpCpu << cpuSeconds(RUSAGE_CHILDREN) - childCpuBefore;
        }
        std::fprintf(stderr,
                     "run %d%s: export %.3f s (%.3f s CPU), cp %.3f s (%.3f s CPU), cp + flush %.3f s\n", run,
                     run == 0 ? " (warm-up)" : "", exportWall.last(), exportCpu.last(), cpWall.last(),
                     cpCpu.last(), durableWall.last());
        if (run == 0) {
            for (QList<double>* list : {&exportWall, &exportCpu, &cpWall, &cpCpu, &durableWall})
                list->clear();
            continue;
        }
        ratios << exportWall.last() / cpWall.last();
    }
    QFile::remove(QFile::decodeName(target));

    const double exportS = median(exportWall), cpS = median(cpWall), durableS = median(durableWall);
    std::printf("raw file        %10.1f MB\n", rawBytes / 1e6);
    std::printf("data CSV        %10.1f MB, %s records\n", csvBytes / 1e6, records.constData());
    std::printf("medians of %d runs:\n", kRuns);
    std::printf("export          %10.3f s wall, %.3f s CPU  (%.1f MB/s of raw data)\n", exportS,
                median(exportCpu), rawBytes / 1e6 / exportS);
    std::printf("cp of the CSV   %10.3f s wall, %.3f s CPU\n", cpS, median(cpCpu));
    std::printf("cp + flush      %10.3f s wall\n", durableS);
    std::printf("ratio export/cp %10.2f wall  (target at most 2; each run's own ratio: median %.2f, range "
                "%.2f-%.2f)\n",
                exportS / cpS, median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    std::printf("ratio export/(cp + flush) %.2f wall\n", exportS / durableS);
    std::printf("export peak RSS %10.1f MB (largest VmHWM of the exporting processes)\n", peakKiB / 1024.0);

    // The NetCDF export of the same file, each run in a child of its own as the CSV's.
    const QString netcdf = RecordNetcdfExport::pathFor(AppFolder(home), raw);
    QList<double> netcdfWall;
    qint64 netcdfPeakKiB = 0;
    for (int run = 0; run <= kRuns; ++run) {
        QFile::remove(netcdf);
        ::sync();
        warmCache(raw);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), home, raw, QStringLiteral("netcdf")});
        child.waitForFinished(-1);
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitCode() != 0 || fields.size() != 5) {
            std::fprintf(stderr, "%s", child.readAllStandardError().constData());
            return 1;
        }
        std::fprintf(stderr, "netcdf run %d%s: %.3f s\n", run, run == 0 ? " (warm-up)" : "",
                     fields.at(0).toDouble());
        if (run > 0) netcdfWall << fields.at(0).toDouble();
        netcdfPeakKiB = std::max(netcdfPeakKiB, fields.at(1).toLongLong());
    }
    const double netcdfS = median(netcdfWall);
    std::printf("NetCDF export   %10.3f s wall, %.1f MB file, peak RSS %.1f MB\n", netcdfS,
                QFileInfo(netcdf).size() / 1e6, netcdfPeakKiB / 1024.0);
    std::printf("ratio NetCDF/CSV export %.2f wall  (target at most 2; medians of %d runs)\n",
                netcdfS / exportS, kRuns);
    return 0;
}
