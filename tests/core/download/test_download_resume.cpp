/*
 * Breaks off downloads from a simulated logger and checks what the next attempt makes of the
 * partial file left behind. A Download drives one method on a rig: start, pump replies until half
 * has arrived, unplug, then list and start again. The proof lies in the traffic: requests written
 * to the transport after the second start are counted against the pieces that were missing. A list
 * must have been read before a start, because files are picked by their index in it. Further tests
 * cover cancelling, the partial file on its own and the choice of files not yet downloaded.
 */
#include "download_rig.h"

#include "download/download_partial.h"
#include "download/raw_data_file.h"

#include <QSignalSpy>

using namespace pelago;
using namespace pelago::test;

namespace {

// PagedFile and PagedMemory both run through the controller's paged() downloader and count
// sub-pages; FastFile runs through fast() and counts blocks.
enum class Method { PagedFile, FastFile, PagedMemory };

// A file that can't be opened reads as empty, so a comparison with the expected pages fails
// instead of crashing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sub-page requests (kind 100..107) or high-speed block requests (kind 0xC8) from `from` on.
qsizetype requestsSince(const QList<QByteArray>& written, qsizetype from, Method method) {
    qsizetype n = 0;
    for (qsizetype i = from; i < written.size(); ++i) {
        const QByteArray& f = written.at(i);
        // The size is tested first, which makes the read of byte 4 below valid for each frame that
        // gets past this line.
        if (f.size() != 7 || !f.startsWith("\xFA\x44")) continue;
        // The cast matters where char is signed: 0xC8 would otherwise come out negative and match
        // nothing.
        const quint8 kind = quint8(f.at(4));
        if (method == Method::FastFile ? kind == 0xC8 : (kind >= 100 && kind < 108)) ++n;
    }
    return n;
}

// The filter keeps each path that contains ".part", so hidden partial files show up here while
// finished raw files don't.
QStringList partials(const DownloadRig& rig) {
    return rig.rawFiles().filter(QStringLiteral(".part"));
}

// A file worth resuming: the longest one, or for the high-speed method the one that wraps round
// the end of memory (the others fit in one block).
int entryToCut(DownloadRig& rig, Method method) {
    const InstrumentFileList& list = rig.controller.list();
    // The page count of a file that wraps depends on where memory ends, so pageCount() needs the
    // last page number.
    const int lastPage = rig.session.instrument().lastPage();
    int best = 0;
    for (int i = 0; i < list.count(); ++i) {
        if (method == Method::FastFile && list.at(i).lastPage < list.at(i).firstPage) return i;
        // The strict comparison keeps the earlier of two equally long files. With an empty list
        // the result is 0, which is no valid index.
        if (list.at(i).pageCount(lastPage) > list.at(best).pageCount(lastPage)) best = i;
    }
    return best;
}

// Holds the rig by reference, so the rig must outlive it. The index is a place in the current list
// and has no effect for PagedMemory, which covers all pages.
struct Download {
    DownloadRig& rig;
    Method method;
    int index;

    bool start() {
        switch (method) {
        case Method::PagedFile:
            return rig.controller.startPaged(index);
        case Method::FastFile:
            return rig.controller.startFast(index);
        case Method::PagedMemory:
            rig.controller.getAll();
            // Whether the whole-memory read really began is taken from the downloader's state, as
            // getAll() may also end without starting one.
            return rig.controller.paged().isDownloading();
        }
        return false;
    }
    // Counts in the same unit as total(): blocks at high speed, sub-pages otherwise. The tests
    // also read both after the cable is pulled, so the figures must survive the interruption.
    int done() {
        return method == Method::FastFile ? rig.controller.fast().blocksDone()
                                          : rig.controller.paged().subPageCounter();
    }
    int total() {
        return method == Method::FastFile ? rig.controller.fast().blocksToFetch()
                                          : rig.controller.paged().subPageTotal();
    }
    // Runs until about half has arrived, then the cable is pulled.
    void cutAtHalf() {
        // The cap on rounds ends the loop if a download stalls. The half is rounded down: with a
        // total of 5 the loop stops once 2 pieces are in.
        for (int i = 0; i < 1'000'000 && done() < total() / 2; ++i) {
            rig.session.tick();
            rig.deliverSome(1);
        }
        rig.transport.unplug();
    }
    void runToEnd() {
        if (method == Method::FastFile)
            rig.runFast();
        else
            rig.runExchanges();
    }
    // What the finished file must hold after its header (none for the memory image).
    QByteArray expected() {
        // The image runs from page 0 to the last page, whatever files lie in it.
        if (method == Method::PagedMemory) return rig.pages(0, rig.session.instrument().lastPage());
        const InstrumentFileEntry& e = rig.controller.list().at(index);
        return rig.pages(e.firstPage, e.lastPage);
    }
    int headerBytes() const { return method == Method::PagedMemory ? 0 : HeaderBlock::kSize; }
    // The logger records over the last complete piece (one byte of it changes).
    void changeLastKeptPiece(int kept) {
        // Needs kept to be at least 1. Byte 20 lies behind the first eight bytes of a page, where
        // the list finds a file's first page and start time, so the same file is still listed
        // after the change.
        int page = 0;
        int offset = 20;
        if (method == Method::FastFile) {
            const FastDownload& fast = rig.controller.fast();
            // Blocks are counted from the start of memory, not of the file. With 128 pages per
            // block, a first page of 300 and 2 blocks kept, the last kept block is 300 / 128 + 2 -
            // 1 = 3. The sum doesn't wrap, so the kept blocks must lie before the end of memory.
            const int block = list().at(index).firstPage / fast.geometry().pagesPerBlock + kept - 1;
            // The first block may begin before the file does. With first page 300 and 1 block
            // kept, block 2 starts at page 256, which isn't part of the file, so page 300 is
            // changed instead.
            page = qMax(list().at(index).firstPage, block * fast.geometry().pagesPerBlock);
        } else {
            const DownloadGeometry& g = rig.controller.paged().geometry();
            const int first = method == Method::PagedMemory ? 0 : list().at(index).firstPage;
            // With 8 sub-pages per page, first page 40 and 11 pieces kept, the last piece is
            // number 10 from zero: page 40 + 10 / 8 = 41, and sub-page 10 % 8 = 2 within it.
            page = first + (kept - 1) / g.subPagesPerPage;
            offset += ((kept - 1) % g.subPagesPerPage) * g.subPageBytes;
        }
        QByteArray bytes = rig.logger.memory().page(page);
        // Inverting all bits makes the byte differ whatever it held before.
        bytes[offset] = char(~bytes.at(offset));
        rig.logger.memory().writePage(page, bytes);
    }
    InstrumentFileList& list() { return rig.controller.list(); }
};

// The whole-memory read uses the small memory, the two file methods the large one.
sim::VirtualLoggerOptions loggerForMethod(Method method) {
    sim::VirtualLoggerOptions options = loggerFor(BuildProfile::pelagoB(), method != Method::PagedMemory);
    if (method == Method::PagedMemory) options.logger.pageMask = 0x01FF; // 2 MiB: a short whole-memory read
    // Only the file that crosses the end of memory spans several blocks here, and a download of
    // one block has no half to keep.
    if (method == Method::FastFile) options.memory.layout = sim::MemoryLayout::WrapAround;
    return options;
}

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. Each run builds its own rig, so nothing carries over between rows.
class DownloadResumeTest : public QObject {
    Q_OBJECT
  private slots:
    void interruptedAtHalf_resumesWithTheSameBytes_data();
    void interruptedAtHalf_resumesWithTheSameBytes();
    void lastKeptPieceChanged_discardsAndStartsAgain_data();
    void lastKeptPieceChanged_discardsAndStartsAgain();
    void partialOfAnotherDownload_isNeverUsed_data();
    void partialOfAnotherDownload_isNeverUsed();
    void cancel_keepsThePartialOnlyWhenAsked_data();
    void cancel_keepsThePartialOnlyWhenAsked();
    void partial_countsOnlyPiecesWhollyOnDisk();
    void onlyNew_checksTheFilesWithoutRawFile();

  private:
    // Kept out of the slots section so that Qt Test doesn't run it as a test of its own.
    static void methods();
};

void DownloadResumeTest::methods() {
    // The column name has to match the variable named in QFETCH, or the fetch fails at run time.
    QTest::addColumn<Method>("method");
    QTest::newRow("paged file") << Method::PagedFile;
    QTest::newRow("high-speed file") << Method::FastFile;
    QTest::newRow("whole memory page by page") << Method::PagedMemory;
}

void DownloadResumeTest::interruptedAtHalf_resumesWithTheSameBytes_data() {
    methods();
}

void DownloadResumeTest::interruptedAtHalf_resumesWithTheSameBytes() {
    QFETCH(Method, method);
    DownloadRig rig(BuildProfile::pelagoB(), loggerForMethod(method));
    rig.connectAndList();
    Download d{rig, method, entryToCut(rig, method)};
    QVERIFY(d.start());
    // With a single piece, half would round down to 0 and the run would be cut before anything was
    // kept.
    QVERIFY(d.total() >= 2);
    d.cutAtHalf();
    QVERIFY(!rig.controller.isDownloading());
    // This count fixes the traffic expected later: with 5 of 10 pieces kept, the second run may
    // ask for 10 - 5 + 1 = 6.
    const int kept = d.done();
    const int total = d.total();
    QVERIFY(kept >= total / 2 && kept < total);
    const QStringList kepts = partials(rig);
    QCOMPARE(kepts.size(), 1);
    // The leading dot hides the partial on Unix-like systems.
    QVERIFY(QFileInfo(kepts.first()).fileName().startsWith(u'.'));
    QVERIFY(rig.rawFiles().filter(QStringLiteral(".hyr")).isEmpty());

    rig.connectAndList();
    // Taken after the list has been read again, so that only requests of the second download are
    // counted.
    const qsizetype from = rig.transport.written().size();
    // Both spies have to exist before start(), as the notice may come at any point from there on.
    QSignalSpy notices(&rig.controller, &DownloadController::resumeNotice);
    QSignalSpy written(&rig.controller, &DownloadController::fileWritten);
    QVERIFY(d.start());
    d.runToEnd();
    QCOMPARE(written.size(), 1);
    // Only the missing pieces, and the last kept one read again to see that it still matches.
    QCOMPARE(requestsSince(rig.transport.written(), from, method), qsizetype(total - kept + 1));
    QCOMPARE(notices.size(), 1);
    const QString resumeText =
        rig.language.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_resume_at"));
    // The percentage is cut off, not rounded: 5 of 9 pieces give 500 / 9 = 55.
    QCOMPARE(notices.at(0).at(0).toString(),
             resumeText + u' ' + QString::number(kept * 100 / total) + QStringLiteral(" %"));
    QVERIFY(rig.journal.lines().filter(resumeText).size() == 1);
    QVERIFY(readAll(written.at(0).at(0).toString()).mid(d.headerBytes()) == d.expected());
    // Once the file is complete, its partial must be gone, or a later download would find it
    // again.
    QVERIFY(partials(rig).isEmpty());
}

void DownloadResumeTest::lastKeptPieceChanged_discardsAndStartsAgain_data() {
    methods();
}

// The logger recorded over the memory since the interruption: the kept bytes are worthless.
void DownloadResumeTest::lastKeptPieceChanged_discardsAndStartsAgain() {
    QFETCH(Method, method);
    DownloadRig rig(BuildProfile::pelagoB(), loggerForMethod(method));
    rig.connectAndList();
    Download d{rig, method, entryToCut(rig, method)};
    QVERIFY(d.start());
    d.cutAtHalf();
    const int total = d.total();
    // The count is read before the second start, while the downloader still holds the figures of
    // the interrupted run.
    d.changeLastKeptPiece(d.done());

    rig.connectAndList();
    const qsizetype from = rig.transport.written().size();
    QSignalSpy notices(&rig.controller, &DownloadController::resumeNotice);
    QSignalSpy written(&rig.controller, &DownloadController::fileWritten);
    QVERIFY(d.start());
    d.runToEnd();
    QCOMPARE(written.size(), 1);
    // One request reads the last kept piece, finds it changed, and then all pieces are fetched:
    // with a total of 10 that makes 11.
    QCOMPARE(requestsSince(rig.transport.written(), from, method), qsizetype(total + 1));
    const QString discard =
        rig.language.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_resume_discard"));
    // A single notice means that the discard isn't preceded or followed by a message about
    // resuming.
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), discard);
    QCOMPARE(rig.journal.lines().filter(discard).size(), 1);
    QVERIFY(readAll(written.at(0).at(0).toString()).mid(d.headerBytes()) == d.expected());
    QVERIFY(partials(rig).isEmpty());
}

void DownloadResumeTest::partialOfAnotherDownload_isNeverUsed_data() {
    QTest::addColumn<QString>("other");
    // Qt Test stores a plain string literal streamed into a row as a QString, which fits the
    // column type.
    QTest::newRow("another file") << "file";
    QTest::newRow("another logger") << "logger";
    QTest::newRow("another model") << "model";
}

// A partial put under the very name the next download looks for, but kept by another download:
// its header tells, and nothing of it is used.
void DownloadResumeTest::partialOfAnotherDownload_isNeverUsed() {
    QFETCH(QString, other);
    DownloadRig first(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), true));
    first.connectAndList();
    Download cut{first, Method::PagedFile, 1};
    QVERIFY(cut.start());
    cut.cutAtHalf();
    // value(0) gives an empty string if there is no partial, which the next check reports; at(0)
    // would be out of range.
    const QString kept = partials(first).value(0);
    QVERIFY(!kept.isEmpty());

    sim::VirtualLoggerOptions options =
        loggerFor(other == QLatin1String("model") ? BuildProfile::pelagoA() : BuildProfile::pelagoB(), true);
    // A different serial number leads to a different raw folder, so the partial has to be copied
    // there to be found at all.
    if (other == QLatin1String("logger")) options.logger.serialNumber = 212345679;
    const BuildProfile& profile =
        other == QLatin1String("model") ? BuildProfile::pelagoA() : BuildProfile::pelagoB();
    // The second rig works in the first one's folder, so the first must stay alive until the end
    // of the test.
    DownloadRig second(profile, options, first.folder.root());
    second.connectAndList();
    // The first rig cut entry 1. For "file" the second rig therefore asks for entry 0 of the same
    // memory; the other rows ask for the same entry again.
    const int index = other == QLatin1String("file") ? 0 : 1;
    const InstrumentFileEntry entry = second.controller.list().at(index);
    // Page range and start time are enough to build the file name. The serial number is left out
    // here because it shows in the folder.
    PartialIdentity name;
    name.firstPage = entry.firstPage;
    name.lastPage = entry.lastPage;
    name.startSeconds = entry.startSeconds;
    const QString target = second.controller.store().rawFolder() + name.fileName();
    // Another model reading the same logger looks under the very same name.
    QCOMPARE(target == kept, other == QLatin1String("model"));
    if (target != kept) {
        // QFile::copy doesn't create folders, and it refuses to overwrite, which is why the copy
        // is made only when the two paths differ.
        QVERIFY(QDir().mkpath(second.controller.store().rawFolder()));
        QVERIFY(QFile::copy(kept, target));
    }

    Download d{second, Method::PagedFile, index};
    const qsizetype from = second.transport.written().size();
    QSignalSpy notices(&second.controller, &DownloadController::resumeNotice);
    QSignalSpy written(&second.controller, &DownloadController::fileWritten);
    QVERIFY(d.start());
    d.runToEnd();
    QCOMPARE(written.size(), 1);
    QCOMPARE(notices.size(), 0);
    // Exactly the total, without the extra request that checks a kept piece: the partial is
    // rejected before its data is compared with the logger.
    QCOMPARE(requestsSince(second.transport.written(), from, Method::PagedFile), qsizetype(d.total()));
    QVERIFY(readAll(written.at(0).at(0).toString()).mid(HeaderBlock::kSize) == d.expected());
    QVERIFY(!QFile::exists(target));
}

void DownloadResumeTest::cancel_keepsThePartialOnlyWhenAsked_data() {
    QTest::addColumn<bool>("keep");
    QTest::newRow("keep (the default)") << true;
    QTest::newRow("throw away") << false;
}

void DownloadResumeTest::cancel_keepsThePartialOnlyWhenAsked() {
    QFETCH(bool, keep);
    DownloadRig rig(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), true));
    rig.connectAndList();
    QVERIFY(rig.controller.startPaged(1));
    // Some sub-pages must have arrived, otherwise there would be nothing to ask about keeping.
    rig.startSubPages(5);
    QStringList questions;
    rig.controller.setConfirm([&](const QString& text) {
        questions << text;
        // The text is added first, so a size of 1 means the first question, whether to cancel,
        // which gets a yes. The second, whether to keep the partial, gets the row's answer.
        return questions.size() == 1 || keep;
    });
    rig.controller.requestCancel();
    QVERIFY(!rig.controller.isDownloading());
    QCOMPARE(questions.size(), 2);
    QCOMPARE(questions.at(1),
             rig.language.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_keep_partial")));
    QCOMPARE(partials(rig).size(), keep ? 1 : 0);
}

void DownloadResumeTest::partial_countsOnlyPiecesWhollyOnDisk() {
    QTemporaryDir dir;
    PartialIdentity id;
    // The line break inside the serial number must not upset the header: the second open() below
    // still has to recognise the partial as its own.
    id.serialNumber = QStringLiteral("02\n12");
    id.unitBytes = 4;
    {
        // The inner block ends this object's life, so the file is closed before it is shortened
        // and opened again.
        DownloadPartial partial;
        QCOMPARE(partial.open(dir.path(), id), DownloadPartial::Found::Nothing);
        for (const char* piece : {"aaaa", "bbbb", "cccc"})
            QVERIFY(partial.append(QByteArrayView(piece, 4)));
    }
    // The process died while the third piece was being written.
    QFile file(QDir(dir.path()).filePath(id.fileName()));
    // Ten bytes of data at 4 bytes a unit are two whole units and 2 bytes of a third, so only the
    // first 8 bytes may count.
    QVERIFY(file.resize(DownloadPartial::kHeaderBytes + 10));
    DownloadPartial partial;
    QCOMPARE(partial.open(dir.path(), id), DownloadPartial::Found::Kept);
    QCOMPARE(partial.completeUnits(), 2);
    QCOMPARE(partial.readKept(), QByteArray("aaaabbbb"));
}

void DownloadResumeTest::onlyNew_checksTheFilesWithoutRawFile() {
    DownloadRig rig(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), true));
    rig.connectAndList();
    InstrumentFileList& list = rig.controller.list();
    QCOMPARE(list.count(), 3);
    QVERIFY(rig.controller.startPaged(1));
    rig.runExchanges();
    // Only entry 1 was downloaded, and this must hold both from the running session and after a
    // fresh list.
    const QList<bool> expected{false, true, false};
    for (int pass = 0; pass < 2; ++pass) { // as downloaded, then after the list is read again
        for (int i = 0; i < 3; ++i)
            QCOMPARE(list.isDownloaded(i), expected.at(i));
        rig.controller.refresh();
        rig.runScan();
    }
    // Entry 1 is checked beforehand to show that checkOnlyNew() also clears the checks of files
    // already downloaded.
    list.setChecked(1, true);
    rig.controller.checkOnlyNew();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(list.isChecked(i), !expected.at(i));
}

// Runs the tests with a core application and no GUI. The .moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(DownloadResumeTest)
#include "test_download_resume.moc"
