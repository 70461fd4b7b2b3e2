/*
 * Checks the list of recorded files that the controller builds by scanning a simulated logger's
 * memory. Each test sets up the memory, either through the simulator's layouts or page by page
 * with craftMemory(), then connects, lets the scan run and compares the list with what was put
 * there. The memory has to be ready before connecting, because that is when the scan reads it.
 * Other tests cover the limits of the scan, checking all entries at once and the new scan after
 * recording is stopped.
 */
#include "download_rig.h"

#include "common/byte_codec.h"

using namespace pelago;
using namespace pelago::test;

namespace {

// Any name other than "A" gives the PelagoB profile.
const BuildProfile& profileNamed(const QString& name) {
    return name == QLatin1String("A") ? BuildProfile::pelagoA() : BuildProfile::pelagoB();
}

// Replaces the logger's memory by runs of pages: {first page, pages, start time}, oldest first.
struct Run {
    // This number is also written into each page of the run, which ties the pages together as one
    // file.
    int first;
    int pages;
    qint64 start;
};
void craftMemory(sim::VirtualLogger& logger, const QList<Run>& runs, int pointer) {
    sim::FlashMemory& m = logger.memory();
    // Starts from erased memory, so that pages outside the runs hold nothing for the scan to take
    // for a file.
    m.eraseAll();
    for (const Run& r : runs) {
        int p = r.first;
        // Stepping with nextPage() instead of adding 1 lets a run continue at the start of memory
        // when it reaches the end.
        for (int i = 0; i < r.pages; ++i, p = m.nextPage(p)) {
            QByteArray page(m.pageBytes(), '\x11');
            // The top bit marks the first page of a file. A run starting at page 10 gets 0x800A on
            // its first page and 0x000A on the others, so page numbers must stay below 0x8000.
            const int field = r.first | (i == 0 ? 0x8000 : 0);
            // High byte first: 0x800A is stored as 0x80, 0x0A.
            page[0] = char(field >> 8);
            page[1] = char(field & 0xFF);
            page.replace(2, 4, int32ToBytes(qint32(r.start)));
            // Clears two bytes that the 0x11 filler would otherwise leave set.
            page[6] = page[7] = 0;
            m.writePage(p, page);
        }
    }
    // Callers pass the last page written, that of the newest run, as the scan lists from the
    // newest file back.
    m.setPagePointer(pointer);
}

} // namespace

class DownloadScanTest : public QObject {
    Q_OBJECT
  private slots:
    void scan_listsEveryFileNewestFirst_data();
    void scan_listsEveryFileNewestFirst();
    void scan_erasedNewestPage_listsNothing();
    void scan_singlePageFile_hasEqualRangeAndSmallestShare();
    void scan_manyFiles_stopsAtCapacity();
    void doubleClick_checksAllOrNone();
    void stopRecording_readsTheListAgain();
};

void DownloadScanTest::scan_listsEveryFileNewestFirst_data() {
    // Two builds, two sizes and three layouts would give 12 rows; the skip below removes the large
    // circular ones, which leaves 10.
    QTest::addColumn<QString>("build");
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("layout");
    for (const char* build : {"A", "B"})
        for (bool large : {true, false})
            for (auto layout : {sim::MemoryLayout::Standard, sim::MemoryLayout::WrapAround,
                                sim::MemoryLayout::CircularFull}) {
                // A full circular memory is scanned header by header to its end: the small memory
                // shows the search, the whole 256 MiB is the benchmark bench_scan's (run by CI).
                if (large && layout == sim::MemoryLayout::CircularFull) continue;
                QTest::addRow("%s %s layout %d", build, large ? "large" : "small", int(layout))
                    << QString::fromLatin1(build) << large << int(layout);
            }
}

void DownloadScanTest::scan_listsEveryFileNewestFirst() {
    QFETCH(QString, build);
    QFETCH(bool, large);
    QFETCH(int, layout);
    sim::VirtualLoggerOptions options = loggerFor(profileNamed(build), large);
    options.memory.layout = sim::MemoryLayout(layout);
    DownloadRig rig(profileNamed(build), options);
    rig.connectAndList();

    const QList<sim::BuiltFile> files = rig.logger.files();
    const InstrumentFileList& list = rig.controller.list();
    QCOMPARE(list.count(), files.size());
    for (int i = 0; i < list.count(); ++i) {
        // The simulator lists its files oldest first, the scan newest first, so the index is
        // mirrored: with 3 files, entry 0 is compared with file 2.
        const sim::BuiltFile& f = files.at(files.size() - 1 - i);
        const InstrumentFileEntry& e = list.at(i);
        QCOMPARE(e.firstPage, f.firstPage);
        QCOMPARE(e.lastPage, f.lastPage);
        QCOMPARE(e.number, i + 1);
        // Where the beginning of a file has been overwritten, its start time isn't compared.
        if (!f.startOverwritten) QCOMPARE(e.startSeconds, f.startTime);
    }
    if (layout == int(sim::MemoryLayout::WrapAround)) {
        // One file crosses the end of memory: its range runs backwards.
        const bool anyWraps =
            std::any_of(list.entries().begin(), list.entries().end(),
                        [](const InstrumentFileEntry& e) { return e.firstPage > e.lastPage; });
        QVERIFY(anyWraps);
    }
    // In a full circular memory the oldest data lies just behind the write pointer, so the last
    // entry, the oldest, must begin there.
    if (layout == int(sim::MemoryLayout::CircularFull))
        QCOMPARE(list.at(list.count() - 1).firstPage, rig.logger.memory().pagePointer() + 1);
    QVERIFY(!rig.controller.scan().isRunning());
    QVERIFY(rig.journal.lines().last().size() > 0);
}

void DownloadScanTest::scan_erasedNewestPage_listsNothing() {
    sim::VirtualLoggerOptions options = loggerFor(BuildProfile::pelagoB(), true);
    options.memory.erasedNewestPage = true;
    DownloadRig rig(BuildProfile::pelagoB(), options);
    rig.connectAndList();
    // An erased newest page means no files, yet the scan must still come to its normal end and log
    // it.
    QCOMPARE(rig.controller.list().count(), 0);
    QVERIFY(rig.journal.lines().contains(
        rig.language.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_get_list_end"))));
}

void DownloadScanTest::scan_singlePageFile_hasEqualRangeAndSmallestShare() {
    DownloadRig rig(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), true));
    // Oldest a three-page file at 10, then a one-page file at 13; page 14 on is erased.
    craftMemory(rig.logger, {{10, 3, 1000}, {13, 1, 2000}}, 13);
    // Only now does the scan read the memory, so the crafted pages replace the simulator's own
    // before this call.
    rig.connectAndList();
    const InstrumentFileList& list = rig.controller.list();
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.at(0).rangeText(), QStringLiteral("13-13"));
    // One page of 32,767 is about 0.003 %, which the display text below rounds to 0.00%.
    QCOMPARE(list.at(0).sharePercent, 100.0 / 32767);
    // The start time counts seconds from the beginning of the year 2000: 2000 s are 33 minutes and
    // 20 seconds.
    QCOMPARE(list.at(0).displayText(), QStringLiteral("1   2000-01-01 00:33:20  0.00%"));
    QCOMPARE(list.at(1).rangeText(), QStringLiteral("10-12"));
    // All four pages together are about 0.012 % of memory, shown with one decimal as 0.0%.
    QCOMPARE(list.countText(), QStringLiteral("2(0.0%)"));
}

void DownloadScanTest::scan_manyFiles_stopsAtCapacity() {
    DownloadRig rig(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), true));
    QList<Run> runs;
    // Neighbouring files of one page each, with rising start times: three more than the list can
    // hold.
    for (int i = 0; i < InstrumentFileList::kCapacity + 3; ++i)
        runs << Run{100 + i, 1, 1000 + i};
    // The pointer goes on the last page written: the first run is at 100, so n runs end at 100 + n
    // - 1.
    craftMemory(rig.logger, runs, 100 + int(runs.size()) - 1);
    rig.connectAndList();
    QCOMPARE(rig.controller.list().count(), InstrumentFileList::kCapacity);
    QVERIFY(!rig.controller.scan().isRunning());
}

void DownloadScanTest::doubleClick_checksAllOrNone() {
    DownloadRig rig(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), true));
    rig.connectAndList();
    InstrumentFileList& list = rig.controller.list();
    QCOMPARE(list.count(), 3);
    rig.controller.toggleAllChecks();
    QVERIFY(list.isChecked(0) && list.isChecked(1) && list.isChecked(2));
    rig.controller.toggleAllChecks();
    // The second toggle has cleared all checks, so exactly one is set for the third.
    list.setChecked(1, true);
    rig.controller.toggleAllChecks(); // one checked: everything unchecked
    QVERIFY(!list.isChecked(0) && !list.isChecked(1) && !list.isChecked(2));
}

void DownloadScanTest::stopRecording_readsTheListAgain() {
    DownloadRig rig(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), true));
    rig.connectAndList();
    QVERIFY(rig.logger.model().isRunning());
    rig.controller.setConfirm([](const QString&) { return true; });
    rig.controller.stopRecording();
    // The bound keeps the test from hanging if the stop is not completed.
    for (int i = 0; i < 10000 && rig.session.stopRecording().isRunning(); ++i) {
        rig.session.tick();
        rig.deliver();
    }
    QVERIFY(!rig.logger.model().isRunning());
    // The old list is dropped at once, and the new scan is already under way, waiting for the page
    // pointer. The files come back only when runScan() pumps the replies.
    QCOMPARE(rig.controller.list().count(), 0);
    QVERIFY(rig.controller.scan().waitsForPointer());
    rig.runScan();
    QCOMPARE(rig.controller.list().count(), 3);
}

QTEST_GUILESS_MAIN(DownloadScanTest)
#include "test_download_scan.moc"
