/*
 * Follows downloads from a simulated logger down to the bytes on the line and on disk. A test
 * connects and lists, checks entries or starts a method directly, pumps the exchanges and compares
 * the written file with the logger's own pages. Both ways of transfer are covered, paged and
 * high-speed, for single files and for the whole memory, along with lost replies, cancelling and a
 * lost port. Several tests also check that the line ends up idle or back at its base speed, since
 * the next exchange relies on that. The last one tests how replies are cut out of the incoming
 * bytes.
 */
#include "download_rig.h"

#include "download/raw_data_file.h"
#include "link/command_set.h"

#include <QSignalSpy>

using namespace pelago;
using namespace pelago::test;

namespace {

const BuildProfile& profileNamed(const QString& name) {
    return name == QLatin1String("A") ? BuildProfile::pelagoA() : BuildProfile::pelagoB();
}

// Returns an empty array if the file can't be opened, so the size and content checks fail in an
// orderly way.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The slots are independent of each other: each one that needs a logger builds its own rig with
// its own settings.
class DownloadTransferTest : public QObject {
    Q_OBJECT
  private slots:
    void paged_twoCheckedFiles_writtenInListOrder_data();
    void paged_twoCheckedFiles_writtenInListOrder();
    void paged_headerIsByteExact();
    void paged_firstRequest_waitsForTheListsLastReply_data();
    void paged_firstRequest_waitsForTheListsLastReply();
    void paged_lostSubPage_askedAgainWithoutProgress();
    void paged_fastBaudUnanswered_fallsBackAfterSixAttempts();
    void paged_cancelNo_keepsRunning_cancelYes_writesNothing();
    void paged_portLost_endsWithoutFileAtBaseBaud();
    void getAll_smallMemory_writesOneImageAndEnds();
    void highSpeedOffer_comparesTheShownShare_data();
    void highSpeedOffer_comparesTheShownShare();
    void getAll_largeSmallMemory_data();
    void getAll_largeSmallMemory();
    void fast_file_holdsTheLoggersPages_data();
    void fast_file_holdsTheLoggersPages();
    void fast_streamWithOneSurplusByte_isAccepted();
    void names_emptyIdAndTaskName();
    void chunker_handsOnCompleteReplyAtOnce();
};

void DownloadTransferTest::paged_twoCheckedFiles_writtenInListOrder_data() {
    // Two builds, two memory sizes, with and without a wrap: 8 rows.
    QTest::addColumn<QString>("build");
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("wrap");
    for (const char* build : {"A", "B"})
        for (bool large : {true, false})
            for (bool wrap : {false, true})
                QTest::addRow("%s %s%s", build, large ? "large" : "small", wrap ? " wrap" : "")
                    << QString::fromLatin1(build) << large << wrap;
}

void DownloadTransferTest::paged_twoCheckedFiles_writtenInListOrder() {
    QFETCH(QString, build);
    QFETCH(bool, large);
    QFETCH(bool, wrap);
    sim::VirtualLoggerOptions options = loggerFor(profileNamed(build), large);
    if (wrap) options.memory.layout = sim::MemoryLayout::WrapAround;
    DownloadRig rig(profileNamed(build), options);
    rig.connectAndList();
    InstrumentFileList& list = rig.controller.list();
    QCOMPARE(list.count(), 3);
    // The two smaller files: the temperature file (oldest) and the waves file (newest).
    list.setChecked(2, true);
    // Checked in the order 2, 0, while the files are expected as 0, 2: the list decides the order,
    // not the clicks.
    list.setChecked(0, true);
    QSignalSpy written(&rig.controller, &DownloadController::fileWritten);
    QSignalSpy finished(&rig.controller, &DownloadController::downloadFinished);
    rig.controller.get();
    QVERIFY(rig.controller.isDownloading());
    rig.runExchanges();
    // Two files, but one end signal: get() handles all checked entries as a single job.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).value<DownloadOutcome>(), DownloadOutcome::Completed);
    QCOMPARE(written.size(), 2);
    const int order[] = {0, 2};
    for (int i = 0; i < 2; ++i) {
        const InstrumentFileEntry& e = list.at(order[i]);
        const QByteArray file = readAll(written.at(i).at(0).toString());
        const QByteArray expected = rig.pages(e.firstPage, e.lastPage);
        QCOMPARE(file.size(), HeaderBlock::kSize + expected.size());
        QVERIFY(file.mid(HeaderBlock::kSize) == expected);
        // The length in the header counts the pages only, not the header itself.
        QCOMPARE(HeaderBlock::parse(file).dataLength, quint32(expected.size()));
    }
    QCOMPARE(rig.transport.baudRate(), 9600);
    QVERIFY(!rig.session.isBusy());
}

void DownloadTransferTest::paged_firstRequest_waitsForTheListsLastReply_data() {
    QTest::addColumn<bool>("answered");
    QTest::newRow("the reply arrives") << true;
    QTest::newRow("no reply: the line's wait runs out") << false;
}

// The list ends by reading the work state; a download started at once must not put its first
// request on the line beside that question, or both replies arrive as one unreadable chunk.
void DownloadTransferTest::paged_firstRequest_waitsForTheListsLastReply() {
    QFETCH(bool, answered);
    DownloadRig rig(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), true));
    QSignalSpy listed(&rig.controller.scan(), &FileListScan::finished);
    // Connects by hand instead of with connectAndList(), so that the test can stop right when the
    // list ends, with a reply still on its way.
    rig.session.connectManual(QStringLiteral("/dev/ttySIM0"), QStringLiteral("9600"));
    QTRY_VERIFY(rig.session.isBusy());
    for (int i = 0; i < 200000 && listed.isEmpty(); ++i) {
        rig.session.tick();
        // Delivery stops as soon as the list is finished. Another call here would hand over the
        // very reply the download has to wait for.
        if (listed.isEmpty()) rig.deliver();
    }
    QCOMPARE(listed.size(), 1);
    QCOMPARE(rig.transport.written().last(), command::readWorkState());
    QVERIFY(rig.transport.hasPendingReply());

    // A copy, not a reference, because it is compared with the list again after the download.
    const InstrumentFileEntry e = rig.controller.list().at(0);
    const QByteArray firstRequest = command::readSubPage(quint16(e.firstPage), 0);
    rig.controller.list().setChecked(0, true);
    rig.controller.get();
    QVERIFY(rig.controller.isDownloading());
    // The download counts as running although its first request is still held back.
    QVERIFY(!rig.transport.written().contains(firstRequest));
    if (answered) {
        rig.deliverSome(1);
    } else {
        rig.transport.dropPendingReplies();
        // Checks the limit from both sides: one tick short of the wait the request is still held
        // back, and the next tick sends it.
        for (int i = 0; i < ExchangeRunner::kLineWaitTicks - 1; ++i)
            rig.session.tick();
        QVERIFY(!rig.transport.written().contains(firstRequest));
        rig.session.tick();
    }
    QCOMPARE(rig.transport.written().last(), firstRequest);

    rig.runExchanges();
    QCOMPARE(rig.controller.list().at(0).firstPage, e.firstPage);
    // Every sub-page was asked for once.
    QCOMPARE(rig.transport.written().count(firstRequest), 1);
    // A page is read in 8 sub-pages, so a file of 8 pages takes 64 requests. A higher count would
    // mean that something was asked for twice.
    const int subPages = e.pageCount(rig.session.instrument().lastPage()) * 8;
    qsizetype requests = 0;
    for (const QByteArray& frame : rig.transport.written())
        if (frame.size() == 7 && frame.startsWith("\xFA\x44") && quint8(frame.at(4)) >= 100) ++requests;
    QCOMPARE(requests, subPages);
}

// A logger that stops answering: the request goes out again after its wait, but the progress
// stands still, so a watcher of the progress sees the download stall.
void DownloadTransferTest::paged_lostSubPage_askedAgainWithoutProgress() {
    DownloadRig rig(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), true));
    rig.connectAndList();
    rig.controller.list().setChecked(0, true);
    rig.controller.get();
    rig.startSubPages(2);
    const int received = rig.controller.paged().subPageCounter();
    // Fewer than 8 sub-pages means that the next request still belongs to the file's first page,
    // which the frame built below relies on.
    QVERIFY(received > 0 && received < 8);
    const InstrumentFileEntry e = rig.controller.list().at(0);
    const QByteArray next = command::readSubPage(quint16(e.firstPage), received);
    rig.transport.dropPendingReplies(); // the reply to the next request is lost
    rig.transport.setSilentFor([](const QByteArray&) { return true; });
    // Created only now, so progress from the sub-pages received earlier doesn't count.
    QSignalSpy progress(&rig.controller, &DownloadController::progressChanged);
    // Each repeat takes the full wait and one more tick. Four such rounds give four repeats, and
    // with the original request the frame appears 5 times below.
    for (int i = 0; i < 4 * (PagedDownload::kSubPageWaitTicks + 1); ++i) {
        rig.session.tick();
        rig.deliver();
    }
    QCOMPARE(rig.transport.written().count(next), 5);
    QCOMPARE(progress.size(), 0);
    QCOMPARE(rig.controller.paged().subPageCounter(), received);
}

void DownloadTransferTest::paged_headerIsByteExact() {
    DownloadRig rig(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), true));
    rig.connectAndList();
    rig.session.task().workMode = 2;
    rig.controller.list().setChecked(0, true);
    QSignalSpy written(&rig.controller, &DownloadController::fileWritten);
    rig.controller.get();
    rig.runExchanges();
    QCOMPARE(written.size(), 1);
    const QString path = written.at(0).at(0).toString();
    const InstrumentFileEntry& e = rig.controller.list().at(0);
    const QByteArray header = readAll(path).left(HeaderBlock::kSize);
    // Starts from zeros, so the comparison also demands that each byte not set below is zero in
    // the real header.
    QByteArray expected(HeaderBlock::kSize, '\0');
    expected[0] = 1;
    // 8 pages of 8,448 bytes are 67,584 bytes, or 0x00010800.
    const quint32 length = quint32(e.pageCount(32767) * 8448);
    // Stores the length high byte first, by shifts of 24, 16, 8 and 0: 00 01 08 00 for that
    // example.
    for (int i = 0; i < 4; ++i)
        expected[1 + i] = char(length >> (24 - 8 * i));
    // Together with the next byte this is 0x7FFF, or 32,767, the last page number used for the
    // page count above.
    expected[13] = 0x7F;
    expected[14] = char(0xFF);
    expected[16] = 2;
    // Each text replaces exactly as many bytes as it has, so the array keeps its size and later
    // fields don't move.
    expected.replace(100, 10, "0212345678");
    expected.replace(200, 6, "SIM-01");
    expected.replace(300, 7, "Harbour");
    QCOMPARE(header.toHex(), expected.toHex());
    // The folder bears the serial number, which keeps the files of different loggers apart.
    QCOMPARE(QFileInfo(path).dir().dirName(), QStringLiteral("0212345678"));
    // The name is made of the file's start time, the logger's identifier, a time stamp and the
    // task name, joined by underscores.
    QCOMPARE(QFileInfo(path).fileName(), RawDataFile::startTimePart(e.displayText()) +
                                             QStringLiteral("_SIM-01_20261216100000_Harbour.hyr"));
}

void DownloadTransferTest::paged_fastBaudUnanswered_fallsBackAfterSixAttempts() {
    DownloadRig rig(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), false));
    rig.settings.getFileSpeed = 1;
    rig.connectAndList();
    // Only the command for the higher speed goes unanswered; all others get their reply, so the
    // download can go on at 9600.
    rig.transport.setSilentFor([](const QByteArray& c) { return c == command::setFastBaud(); });
    rig.controller.list().setChecked(0, true);
    QSignalSpy written(&rig.controller, &DownloadController::fileWritten);
    rig.controller.get();
    rig.runExchanges();
    // After six attempts without an answer the download gives up the higher speed, not the file,
    // which is still written.
    QCOMPARE(rig.transport.written().count(command::setFastBaud()), 6);
    QCOMPARE(written.size(), 1);
    QCOMPARE(rig.transport.baudRate(), 9600);
}

void DownloadTransferTest::paged_cancelNo_keepsRunning_cancelYes_writesNothing() {
    DownloadRig rig(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), true));
    rig.settings.getFileSpeed = 1;
    rig.connectAndList();
    rig.controller.list().setChecked(1, true);
    rig.controller.get();
    rig.startSubPages(5);
    // Makes sure the higher speed is in use, as the return to 9600 at the end would otherwise show
    // nothing.
    QCOMPARE(rig.transport.baudRate(), 115200);
    const int counter = rig.controller.paged().subPageCounter();
    QVERIFY(counter > 0);
    rig.controller.setConfirm([](const QString&) { return false; });
    rig.controller.requestCancel();
    QVERIFY(rig.controller.isDownloading());
    rig.deliverSome(1);
    // Declining the question must leave the transfer intact: the next delivery still moves the
    // counter.
    QVERIFY(rig.controller.paged().subPageCounter() > counter);

    QSignalSpy finished(&rig.controller, &DownloadController::downloadFinished);
    // Says yes to each question, so also to keeping the partial, which is why one is expected at
    // the end.
    rig.controller.setConfirm([](const QString&) { return true; });
    rig.controller.requestCancel();
    // Lets any remaining exchanges finish before the line is checked for being idle and back at
    // its base speed.
    rig.runExchanges();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).value<DownloadOutcome>(), DownloadOutcome::Cancelled);
    QVERIFY(!rig.controller.isDownloading());
    QVERIFY(!rig.session.isBusy());
    QCOMPARE(rig.transport.baudRate(), 9600);
    const QString logged = rig.journal.lines().last();
    QVERIFY2(logged.startsWith(QStringLiteral("Cancel. (")) && logged.endsWith(QStringLiteral(").")),
             qPrintable(logged));
    // No raw file; only the hidden partial stays for a resume.
    QCOMPARE(rig.rawFiles(), rig.partialFiles());
    QCOMPARE(rig.partialFiles().size(), 1);
}

void DownloadTransferTest::paged_portLost_endsWithoutFileAtBaseBaud() {
    DownloadRig rig(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), true));
    rig.settings.getFileSpeed = 1;
    rig.connectAndList();
    rig.controller.list().setChecked(1, true);
    QSignalSpy finished(&rig.controller, &DownloadController::downloadFinished);
    QSignalSpy closed(&rig.controller, &DownloadController::progressClosed);
    rig.controller.get();
    rig.startSubPages(5);
    rig.transport.unplug();
    // Checked without any further pumping: the loss of the port has to end the download by itself,
    // since no reply can come any more.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).value<DownloadOutcome>(), DownloadOutcome::Failed);
    QCOMPARE(closed.size(), 1);
    QVERIFY(!rig.controller.isDownloading());
    QCOMPARE(rig.transport.baudRate(), 9600);
    // Both lists being equal means that the raw folder holds nothing but partials; the next line
    // makes that exactly one.
    QCOMPARE(rig.rawFiles(), rig.partialFiles());
    QCOMPARE(rig.partialFiles().size(), 1);
}

void DownloadTransferTest::getAll_smallMemory_writesOneImageAndEnds() {
    sim::VirtualLoggerOptions options = loggerFor(BuildProfile::pelagoB(), false);
    options.logger.pageMask = 0x01FF; // 2 MiB: a short whole-memory read
    DownloadRig rig(BuildProfile::pelagoB(), options);
    rig.connectAndList();
    QSignalSpy finished(&rig.controller, &DownloadController::downloadFinished);
    rig.controller.getAll();
    rig.runExchanges();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).value<DownloadOutcome>(), DownloadOutcome::Completed);
    const QStringList files = rig.rawFiles();
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first().endsWith(QStringLiteral("bakhyr/20261216100000.bak")));
    // The image is compared from its first byte, because it has no header in front of the 512
    // pages.
    QVERIFY(readAll(files.first()) == rig.pages(0, 0x01FF));
    QVERIFY(!rig.session.isBusy());
}

void DownloadTransferTest::highSpeedOffer_comparesTheShownShare_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("offered");
    // Shares of 8, 7 and 9 pages of 32,767: 0.0244, 0.0214 and 0.0275 %.
    QTest::newRow("8 pages") << 0 << "0.02" << false;
    // As with 8 pages, the exact share is above 0.02 but the rounded one is not. A comparison of
    // unrounded values would offer high speed in both rows.
    QTest::newRow("7 pages") << 1 << "0.02" << false;
    QTest::newRow("9 pages") << 2 << "0.03" << true;
}

// High speed is offered for a share above 0.02 % as the list shows it, rounded to two decimals.
void DownloadTransferTest::highSpeedOffer_comparesTheShownShare() {
    QFETCH(int, index);
    QFETCH(QString, shown);
    QFETCH(bool, offered);
    DownloadRig rig(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), true));
    rig.settings.softType = 135;
    rig.connectAndList();
    // Has to come after connectAndList(), as reading the list ends with a query of the work state,
    // which would replace this value.
    rig.session.instrument().setWorkState(0, QString()); // stopped
    QVERIFY(rig.controller.list().at(index).displayText().endsWith(shown + u'%'));
    rig.controller.selectEntry(index);
    QCOMPARE(rig.controller.highSpeedOffered(), offered);
}

void DownloadTransferTest::getAll_largeSmallMemory_data() {
    QTest::addColumn<QString>("build");
    QTest::addColumn<bool>("highSpeed");
    // The PelagoB build's blocks are laid out for 8,448-byte pages and do not fit 4,096-byte ones;
    // the PelagoA build's blocks (256 pages of 4,096 bytes) do.
    QTest::newRow("B page by page") << "B" << false;
    QTest::newRow("A high speed") << "A" << true;
}

// A small memory over 20,000,000 bytes.
void DownloadTransferTest::getAll_largeSmallMemory() {
    QFETCH(QString, build);
    QFETCH(bool, highSpeed);
    const BuildProfile& profile = profileNamed(build);
    sim::VirtualLoggerOptions options = loggerFor(profile, false);
    options.logger.pageMask = 0x1FFF; // 8,192 pages of 4,096 bytes: 33.5 MB
    DownloadRig rig(profile, options);
    rig.connectAndList();
    bool asked = false;
    // The assignment notes that a question was asked and, being true, also answers it with yes.
    rig.controller.setConfirm([&](const QString&) { return asked = true; });
    rig.controller.getAll();
    // Where the blocks don't fit the pages, the question must not appear at all, and the paged
    // read starts straight away.
    QCOMPARE(asked, highSpeed); // the high-speed question
    QCOMPARE(rig.controller.fast().isDownloading(), highSpeed);
    if (!highSpeed) {
        rig.startSubPages(3);
        // The whole-memory read begins at page 0, sub-page 0.
        QVERIFY(rig.transport.written().contains(command::readSubPage(0, 0)));
    }
    // Calls cancel() directly, so no question is put to the confirm callback about it.
    rig.controller.cancel();
    rig.runExchanges();
    // The sub-pages that arrived stay in a hidden partial; no block arrived at high speed.
    QCOMPARE(rig.rawFiles(), rig.partialFiles());
    QCOMPARE(rig.partialFiles().size(), highSpeed ? 0 : 1);
}

void DownloadTransferTest::fast_file_holdsTheLoggersPages_data() {
    QTest::addColumn<QString>("build");
    QTest::addColumn<bool>("wrap");
    for (const char* build : {"A", "B"})
        for (bool wrap : {false, true})
            QTest::addRow("%s%s", build, wrap ? " wrap" : "") << QString::fromLatin1(build) << wrap;
}

void DownloadTransferTest::fast_file_holdsTheLoggersPages() {
    QFETCH(QString, build);
    QFETCH(bool, wrap);
    const BuildProfile& profile = profileNamed(build);
    // Each build streams its own block geometry: 128 pages of 8,448 bytes, or 256 of 4,096.
    sim::VirtualLoggerOptions options = loggerFor(profile, profile.model == LoggerModel::PelagoB);
    if (wrap) options.memory.layout = sim::MemoryLayout::WrapAround;
    DownloadRig rig(profile, options);
    rig.connectAndList();
    // With a wrap the last entry is taken, which is the oldest file; otherwise the newest.
    const int index = wrap ? 2 : 0;
    QVERIFY(rig.controller.startFast(index));
    QSignalSpy written(&rig.controller, &DownloadController::fileWritten);
    rig.runFast();
    QCOMPARE(written.size(), 1);
    const InstrumentFileEntry& e = rig.controller.list().at(index);
    const QByteArray file = readAll(written.at(0).at(0).toString());
    const HeaderBlock header = HeaderBlock::parse(file);
    QCOMPARE(header.kind,
             profile.model == LoggerModel::PelagoB ? HeaderBlock::kHighSpeed : HeaderBlock::kPaged60A);
    QCOMPARE(header.highSpeedMark, profile.model == LoggerModel::PelagoB);
    // Blocks are streamed whole, but the file may hold only its own pages, so whatever surrounds
    // them in the first and last block must have been cut off.
    QVERIFY(file.mid(HeaderBlock::kSize) == rig.pages(e.firstPage, e.lastPage));
    QCOMPARE(rig.transport.baudRate(), 9600);
    // The PelagoA build keeps the memory image beside the file.
    QCOMPARE(rig.rawFiles().size(), profile.model == LoggerModel::PelagoA ? 2 : 1);
}

void DownloadTransferTest::fast_streamWithOneSurplusByte_isAccepted() {
    DownloadRig rig(BuildProfile::pelagoB(), loggerFor(BuildProfile::pelagoB(), true));
    rig.connectAndList();
    const InstrumentFileEntry e = rig.controller.list().at(0);
    // The stream built below covers a single block, so the file must not reach into a second one.
    QVERIFY(e.lastPage / 128 == e.firstPage / 128); // one block
    QVERIFY(rig.controller.startFast(0));
    FastDownload& fast = rig.controller.fast();
    rig.session.tick(); // sends the request
    // Throws away the simulator's own answer, so that the stream built by hand is the only data to
    // arrive.
    rig.transport.dropPendingReplies();
    const int block = e.firstPage / 128;
    // One byte goes ahead of the page data, so the complete stream is 1 + 128 * 8,448 + 1 =
    // 1,081,346 bytes.
    QByteArray stream(1, 'a');
    for (int p = block * 128; p < block * 128 + 128; ++p)
        stream += rig.logger.memory().page(p);
    // Appends a single char, so a real zero byte is added; an empty string literal would add
    // nothing.
    stream += '\x00'; // the surplus byte
    QSignalSpy written(&rig.controller, &DownloadController::fileWritten);
    // Hands the stream straight to the downloader. The file must be there when the call returns,
    // without another tick.
    fast.onStream(stream);
    QCOMPARE(written.size(), 1);
    QVERIFY(readAll(written.at(0).at(0).toString()).mid(HeaderBlock::kSize) ==
            rig.pages(e.firstPage, e.lastPage));
}

void DownloadTransferTest::names_emptyIdAndTaskName() {
    sim::VirtualLoggerOptions options = loggerFor(BuildProfile::pelagoB(), true);
    // Both texts have to be emptied before the rig is built, since the rig takes its logger from
    // these options.
    options.logger.identifierText.clear();
    options.logger.noteText.clear();
    DownloadRig rig(BuildProfile::pelagoB(), options);
    rig.connectAndList();
    rig.controller.list().setChecked(0, true);
    QSignalSpy written(&rig.controller, &DownloadController::fileWritten);
    rig.controller.get();
    rig.runExchanges();
    QCOMPARE(written.size(), 1);
    const QString start = RawDataFile::startTimePart(rig.controller.list().at(0).displayText());
    // Empty parts keep their underscores: two in a row where the identifier is missing, and one
    // right before the ending where the task name is.
    QCOMPARE(QFileInfo(written.at(0).at(0).toString()).fileName(),
             start + QStringLiteral("__20261216100000_.hyr"));
}

void DownloadTransferTest::chunker_handsOnCompleteReplyAtOnce() {
    ReplyChunker chunker;
    QSignalSpy chunks(&chunker, &ReplyChunker::chunkReady);
    const QByteArray command = command::readPageHeader(5);
    // A known length: complete at once, with or without the command's echo in front.
    chunker.expectReply(12, command);
    chunker.append(QByteArray(5, 'x'));
    QCOMPARE(chunks.size(), 0);
    chunker.append(QByteArray(7, 'y'));
    // The 5 + 7 bytes make up the 12 announced, so the chunk is handed on without waiting for
    // silence.
    QCOMPARE(chunks.size(), 1);
    QVERIFY(!chunker.isWaitingForQuiet());
    chunker.expectReply(12, command);
    // The 7 bytes of echo and 5 of reply also add up to 12, yet nothing may be handed on: the echo
    // has to be recognised and not counted as reply.
    chunker.append(command + QByteArray(5, 'x'));
    QCOMPARE(chunks.size(), 1);
    chunker.append(QByteArray(7, 'y'));
    QCOMPARE(chunks.size(), 2);
    // The chunk still contains the echo: 7 + 12 = 19 bytes.
    QCOMPARE(chunks.last().at(0).toByteArray().size(), 19);
    // Unknown length: the quiet time decides.
    chunker.expectReply(0);
    chunker.append(QByteArray(12, 'z'));
    // The same 12 bytes that completed a reply before don't do so here, because no length was
    // announced.
    QCOMPARE(chunks.size(), 2);
    QVERIFY(chunker.isWaitingForQuiet());
    // QTRY_COMPARE runs the event loop while it waits, which the quiet timer needs in order to
    // fire.
    QTRY_COMPARE(chunks.size(), 3);
}

QTEST_GUILESS_MAIN(DownloadTransferTest)
#include "test_download_transfer.moc"
