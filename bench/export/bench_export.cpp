// bench_export [--megabytes N] [--keep]   (bench_export --child HOME RAWFILE exports once)
// Builds a continuous 2 Hz pressure and temperature record of at least N MB (default 100) with the
// virtual logger's memory builder, writes it as a raw file, then runs the export in a child
// process (so that its peak memory is the export's alone) and times cp of a file of the CSV's size.
#include "flash_memory.h"
#include "memory_builder.h"

#include "download/raw_data_file.h"
#include "lang/language_table.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "view/export_job.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

using namespace pelago;

namespace {

// CPU seconds (user + system) of this process or of its waited-for children: steadier than the
// wall clock on a machine shared with other work.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

qint64 peakRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Child: export once, print "seconds peakKiB csvBytes".
int runExport(const QString& home, const QString& raw)
{
    const AppFolder folder(home);
    AppSettings settings;
    LanguageTable language;
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const ExportOutcome outcome = ExportJob::exportFile(folder, settings, language, raw);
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

QString buildRawFile(const QString& home, qint64 megabytes)
{
    sim::FlashMemory memory(sim::FlashMemory::kLargeMask, sim::FlashMemory::kLargeMask);
    sim::MemoryBuilder builder(memory);
    sim::RecordedFileSpec fileSpec;
    fileSpec.kind = sim::RecordedFileSpec::Kind::Waves;
    fileSpec.startTime = 770000000;
    fileSpec.sampleRateHz = 2;
    fileSpec.burstSeconds = 0; // continuous
    const qint64 recordsPerPage = (memory.pageBytes() - 8) / 4 / 2;
    const qint64 pages = megabytes * 1000000 / memory.pageBytes() + 1;
    fileSpec.durationSeconds = pages * recordsPerPage / fileSpec.sampleRateHz + 60;
    fileSpec.pageLimit = int(pages);
    const sim::BuiltFile file = builder.append(fileSpec);

    QList<QByteArray> pageBytes;
    QList<QByteArrayView> pieces;
    for (int p = file.firstPage, k = 0; k < file.pageCount; ++k, p = memory.nextPage(p))
        pageBytes << memory.page(p);
    for (const QByteArray& b : pageBytes)
        pieces << QByteArrayView(b);
    HeaderBlock header;
    header.pageMask = HeaderBlock::kLargePageMask;
    header.dataLength = quint32(qint64(file.pageCount) * memory.pageBytes());
    header.serialNumber = "PB0042";
    const QString path = home + QStringLiteral("/bakhyr/PB0042/bench.hyr");
    if (!RawDataFile::write(path, header, pieces))
        return {};
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--child"))
        return runExport(args.at(2), args.at(3));

    qint64 megabytes = 100;
    const int mbAt = int(args.indexOf(QStringLiteral("--megabytes")));
    if (mbAt > 0 && mbAt + 1 < args.size())
        megabytes = args.at(mbAt + 1).toLongLong();
    QTemporaryDir dir;
    const QString home = dir.path();
    if (args.contains(QStringLiteral("--keep"))) { // leave the files for a profiler run of --child
        dir.setAutoRemove(false);
        std::fprintf(stderr, "files kept in %s\n", qPrintable(home));
    }

    std::fprintf(stderr, "building a raw file of at least %lld MB...\n", static_cast<long long>(megabytes));
    const QString raw = buildRawFile(home, megabytes);
    if (raw.isEmpty())
        return 1;
    const qint64 rawBytes = QFileInfo(raw).size();

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), home, raw});
    child.waitForFinished(-1);
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitCode() != 0 || fields.size() != 5) {
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return 1;
    }
    const double exportS = fields.at(0).toDouble();
    const qint64 peakKiB = fields.at(1).toLongLong();
    const qint64 csvBytes = fields.at(2).toLongLong();

    // Baseline: cp of a file of the CSV's size (the CSV itself), in the same run.
    const QString csv = ExportJob::csvPathFor(AppFolder(home), raw);
    const double exportCpu = fields.at(4).toDouble();
    const QByteArray command = "cp '" + QFile::encodeName(csv) + "' '" + QFile::encodeName(home) + "/copy.csv'";
    const double childCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    const int cpStatus = std::system(command.constData());
    const double cpS = timer.nsecsElapsed() / 1e9;
    const double cpCpu = cpuSeconds(RUSAGE_CHILDREN) - childCpuBefore;
    if (cpStatus != 0)
        return 1;

    std::printf("raw file        %10.1f MB\n", rawBytes / 1e6);
    std::printf("data CSV        %10.1f MB, %s records\n", csvBytes / 1e6, fields.at(3).constData());
    std::printf("export          %10.3f s wall, %.3f s CPU  (%.1f MB/s of raw data)\n", exportS, exportCpu,
                rawBytes / 1e6 / exportS);
    std::printf("cp of the CSV   %10.3f s wall, %.3f s CPU\n", cpS, cpCpu);
    std::printf("ratio export/cp %10.2f wall, %.2f CPU  (target at most 3)\n", exportS / cpS, exportCpu / std::max(cpCpu, 1e-6));
    std::printf("export peak RSS %10.1f MB (VmHWM of the exporting process)\n", peakKiB / 1024.0);
    return 0;
}
