// The file-list scan of a whole 256 MiB memory filled in circle (32,768 pages of 8,448 bytes), for
// each build against the in-process virtual logger: the time and whether the list is the logger's.
// The test suite scans a circular memory of 4,096 pages; this run covers the full size.
#include "download_rig.h"

#include <cstdio>

using namespace pelago;
using namespace pelago::test;

namespace {

// Whether the scan listed every file of the logger, newest first, the oldest from the page after the
// pointer on.
bool listMatches(DownloadRig& rig) {
    const QList<sim::BuiltFile> files = rig.logger.files();
    const InstrumentFileList& list = rig.controller.list();
    if (list.count() != files.size() || list.count() == 0) return false;
    for (int i = 0; i < list.count(); ++i) {
        const sim::BuiltFile& f = files.at(files.size() - 1 - i);
        const InstrumentFileEntry& e = list.at(i);
        if (e.firstPage != f.firstPage || e.lastPage != f.lastPage || e.number != i + 1) return false;
    }
    return list.at(list.count() - 1).firstPage == rig.logger.memory().pagePointer() + 1 &&
           !rig.controller.scan().isRunning();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The language file of the staged application folder, as the tests find it.
    if (qEnvironmentVariableIsEmpty("PELAGO_APP_B")) qputenv("PELAGO_APP_B", PELAGO_APP_B_DIR);
    bool ok = true;
    for (const BuildProfile* profile : {&BuildProfile::pelagoA(), &BuildProfile::pelagoB()}) {
        sim::VirtualLoggerOptions options = loggerFor(*profile, true);
        options.memory.layout = sim::MemoryLayout::CircularFull;
        DownloadRig rig(*profile, options);
        QElapsedTimer timer;
        timer.start();
        rig.connectAndList();
        const qint64 ms = timer.elapsed();
        const bool matches = listMatches(rig);
        std::printf("scan of a full circular memory of %d pages (model %s): %lld ms, %d files, %s\n",
                    rig.logger.memory().pageCount(), profile->model == LoggerModel::PelagoA ? "A" : "B",
                    static_cast<long long>(ms), int(rig.controller.list().count()),
                    matches ? "list as the logger holds it" : "WRONG LIST");
        ok &= matches;
    }
    return ok ? 0 : 1;
}
