// Downloads over the real serial transport against the virtual logger program on a pseudo-terminal:
// the file list and every downloaded raw file against the logger's own pages, by both methods, for
// both builds and both memory sizes; and a logger that goes away halfway through a download.
#include "app_fixture.h"
#include "sim_process.h"

#include "download/download_controller.h"
#include "download/raw_data_file.h"
#include "lang/language_table.h"
#include "link/serial_transport.h"
#include "session/session.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/journal.h"
#include "virtual_logger.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;

namespace {
// Both limits are in milliseconds: 90 s for the connection sequence and the file list together,
// 240 s for one download. A wait ends as soon as its signal arrives, so a large limit costs time
// when something hangs.
constexpr int kListTimeoutMs = 90000;
constexpr int kDownloadTimeoutMs = 240000;

// The two halves must describe the same logger: `arguments` starts the program, and `options`
// builds the copy whose pages are the expected data.
struct Logger {
    QStringList arguments;
    sim::VirtualLoggerOptions options;
};

// The program's arguments and the same logger in process, to compare the pages with.
Logger loggerFor(bool modelB, bool large, const QStringList& extra = {}) {
    Logger l;
    l.arguments = extra;
    // Any setting that shapes the pages goes to both sides, or the comparison would fail for a
    // reason outside the download. PelagoB with large memory adds nothing here and runs on the
    // defaults; the other three combinations get 4 sub-pages.
    if (!modelB) {
        l.arguments << QStringLiteral("--sensor-code") << QStringLiteral("0x0C")
                    << QStringLiteral("--sub-pages") << QStringLiteral("4") << QStringLiteral("--block-pages")
                    << QStringLiteral("256");
        l.options.logger.sensorCode = 0x0C;
        l.options.logger.subPagesPerPage = 4;
        l.options.logger.fastBlockPages = 256;
    } else if (!large) {
        l.arguments << QStringLiteral("--sub-pages") << QStringLiteral("4");
        l.options.logger.subPagesPerPage = 4;
    }
    if (!large) {
        l.arguments << QStringLiteral("--page-mask") << QStringLiteral("8191");
        l.options.logger.pageMask = 8191;
    }
    // Of the extra arguments, just the memory layout is mirrored in the options. Others, such as
    // the line rate in the second test, reach the program alone, so they must not change what the
    // pages hold.
    if (extra.contains(QStringLiteral("wrap"))) l.options.memory.layout = sim::MemoryLayout::WrapAround;
    if (extra.contains(QStringLiteral("circular"))) l.options.memory.layout = sim::MemoryLayout::CircularFull;
    return l;
}

// Joins the pages from `first` to `last`, both included. `last` must be reachable from `first`
// through nextPage(), since that match is what ends the loop.
QByteArray pages(const sim::FlashMemory& m, int first, int last) {
    QByteArray out;
    // Stepping with nextPage() instead of adding one lets a file run past the end of memory, where
    // `last` is smaller than `first`. The test for the end comes after the append, so a one-page
    // file still gives its page.
    for (int p = first;; p = m.nextPage(p)) {
        out += m.page(p);
        if (p == last) break;
    }
    return out;
}

QStringList filesUnder(const QString& folder) {
    QStringList out;
    // Hidden files must be listed too, because a partial download has a name that starts with a
    // dot.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

struct PtyRig {
    explicit PtyRig(const BuildProfile& profile)
        : folder(dir.path()), session(profile, settings, language, journal, transport),
          controller(session, folder, profile, settings, language, journal) {
        language.load(test::stagedAppFolder() + QStringLiteral("/chinese.lag"));
        session.portScan().setPortSource([] { return QStringList(); });
    }
    bool connectAndList(const QString& port) {
        QSignalSpy listed(&controller.scan(), &FileListScan::finished);
        session.connectManual(port, QStringLiteral("9600"));
        return listed.wait(kListTimeoutMs) || listed.size() > 0;
    }
    // Asks for file `index` again: it must resume (one notice, not a fresh start) and end holding
    // the logger's pages. Says what went wrong, or nothing.
    QString resumeFailure(int index, sim::VirtualLogger& reference) {
        QSignalSpy written(&controller, &DownloadController::fileWritten);
        QSignalSpy notices(&controller, &DownloadController::resumeNotice);
        if (!controller.startPaged(index)) return QStringLiteral("the download did not start");
        if (waitForDownload() != DownloadOutcome::Completed) return QStringLiteral("the download failed");
        if (notices.size() != 1) return QStringLiteral("%1 resume notices, not 1").arg(notices.size());
        const InstrumentFileEntry& e = controller.list().at(index);
        QFile file(written.at(0).at(0).toString());
        if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("no raw file written");
        if (file.readAll().mid(HeaderBlock::kSize) != pages(reference.memory(), e.firstPage, e.lastPage))
            return QStringLiteral("the raw file differs from the logger's pages");
        return {};
    }
    DownloadOutcome waitForDownload() {
        QSignalSpy finished(&controller, &DownloadController::downloadFinished);
        if (!finished.wait(kDownloadTimeoutMs)) return DownloadOutcome::Failed;
        return finished.at(0).at(0).value<DownloadOutcome>();
    }

    QTemporaryDir dir;
    AppSettings settings;
    LanguageTable language;
    Journal journal;
    SerialTransport transport;
    AppFolder folder;
    Session session;
    DownloadController controller;
};
} // namespace

class DownloadPtyTest : public QObject {
    Q_OBJECT
  private slots:
    void download_overPty_holdsTheLoggersPages_data() {
        QTest::addColumn<bool>("modelB");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QString>("layout");
        for (bool b : {true, false})
            for (bool large : {true, false})
                QTest::addRow("%s %s", b ? "PelagoB" : "PelagoA", large ? "large" : "small")
                    << b << large << QString();
        QTest::newRow("PelagoB large wrap") << true << true << QStringLiteral("wrap");
        QTest::newRow("PelagoB small circular") << true << false << QStringLiteral("circular");
    }
    void download_overPty_holdsTheLoggersPages() {
        QFETCH(bool, modelB);
        QFETCH(bool, large);
        QFETCH(QString, layout);
        const Logger logger =
            loggerFor(modelB, large,
                      layout.isEmpty() ? QStringList() : QStringList{QStringLiteral("--memory"), layout});
        sim::VirtualLogger reference(logger.options);
        test::SimProcess sim(logger.arguments);
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errors()));
        PtyRig rig(modelB ? BuildProfile::pelagoB() : BuildProfile::pelagoA());
        rig.settings.getFileSpeed = 1;
        QVERIFY(rig.connectAndList(sim.devicePath()));

        const QList<sim::BuiltFile> files = reference.files();
        InstrumentFileList& list = rig.controller.list();
        QCOMPARE(list.count(), files.size());
        for (int i = 0; i < list.count(); ++i) {
            QCOMPARE(list.at(i).firstPage, files.at(files.size() - 1 - i).firstPage);
            QCOMPARE(list.at(i).lastPage, files.at(files.size() - 1 - i).lastPage);
        }
        // The smallest file by the paged method; by high speed where the build's block fits the memory.
        int smallest = 0;
        for (int i = 1; i < list.count(); ++i)
            if (list.at(i).pageCount(reference.model().lastPage()) <
                list.at(smallest).pageCount(reference.model().lastPage()))
                smallest = i;
        QSignalSpy written(&rig.controller, &DownloadController::fileWritten);
        QVERIFY(rig.controller.startPaged(smallest));
        QCOMPARE(rig.waitForDownload(), DownloadOutcome::Completed);
        const InstrumentFileEntry& e = list.at(smallest);
        QFile paged(written.at(0).at(0).toString());
        QVERIFY(paged.open(QIODevice::ReadOnly));
        QVERIFY(paged.readAll().mid(HeaderBlock::kSize) ==
                pages(reference.memory(), e.firstPage, e.lastPage));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.session.isBusy(), 5000);
        QCOMPARE(rig.transport.baudRate(), 9600);

        if (modelB == large) {
            QVERIFY(rig.controller.startFast(smallest));
            QCOMPARE(rig.waitForDownload(), DownloadOutcome::Completed);
            QFile fast(written.last().at(0).toString());
            QVERIFY(fast.open(QIODevice::ReadOnly));
            QVERIFY(fast.readAll().mid(HeaderBlock::kSize) ==
                    pages(reference.memory(), e.firstPage, e.lastPage));
            QCOMPARE(rig.transport.baudRate(), 9600);
        }
    }

    void loggerGoneHalfway_onlyAPartialKept_thenTheSameDownloadSucceeds() {
        const Logger logger =
            loggerFor(true, true, {QStringLiteral("--line-rate"), QStringLiteral("115200")});
        sim::VirtualLogger reference(logger.options);
        PtyRig rig(BuildProfile::pelagoB());
        rig.settings.getFileSpeed = 1;
        int index = -1;
        {
            test::SimProcess sim(logger.arguments);
            QVERIFY(rig.connectAndList(sim.devicePath()));
            index = rig.controller.list().count() - 1; // the two-day temperature file
            QVERIFY(rig.controller.startPaged(index));
            QTRY_VERIFY_WITH_TIMEOUT(rig.controller.paged().subPageCounter() >= 20, 30000);
            QVERIFY(rig.controller.isDownloading());
        } // the logger program ends here, halfway through the file
        QCOMPARE(rig.waitForDownload(), DownloadOutcome::Failed);
        QVERIFY(!rig.controller.isDownloading());
        QCOMPARE(rig.transport.baudRate(), 9600);
        // No raw file: what arrived waits in a hidden partial, and the next attempt resumes from it.
        const QStringList kept = filesUnder(rig.folder.rawFolder());
        QCOMPARE(kept.size(), 1);
        QVERIFY(QFileInfo(kept.first()).fileName().startsWith(u'.'));
        // One line says which download was cut off and that it resumes when run again.
        const QString interrupted =
            rig.language
                .text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_download_interrupted"))
                .arg(index + 1);
        QVERIFY2(rig.journal.lines().last().startsWith(interrupted), qPrintable(rig.journal.lines().last()));

        // The same memory at full speed: the pace was only there to cut the file halfway.
        test::SimProcess again(loggerFor(true, true).arguments);
        QVERIFY(rig.connectAndList(again.devicePath()));
        const QString failure = rig.resumeFailure(index, reference);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(filesUnder(rig.folder.rawFolder()).size(), 1);
    }

    // A cable pulled during a download: the automatic search finds the logger again by itself once
    // it is back on the same link, and the download asked again resumes from what was fetched.
    void cablePulled_automaticSearchReconnects_andTheDownloadResumes() {
        PtyRig rig(BuildProfile::pelagoB());
        const QString link = rig.dir.filePath(QStringLiteral("logger"));
        const QStringList putBack =
            loggerFor(true, true,
                      {QStringLiteral("--link"), link, QStringLiteral("--memory-file"),
                       rig.dir.filePath(QStringLiteral("memory.bin"))})
                .arguments;
        // Paced at the line rate until the pull, so that it comes halfway through the file.
        const QStringList arguments =
            putBack + QStringList{QStringLiteral("--line-rate"), QStringLiteral("115200")};
        sim::VirtualLogger reference(loggerFor(true, true).options);
        rig.settings.getFileSpeed = 1;
        // The system lists the port only while its device is there, like a USB adapter.
        int portLists = 0;
        rig.session.portScan().setPortSource([link, &portLists] {
            ++portLists;
            return QFileInfo::exists(link) ? QStringList{link} : QStringList();
        });
        QTimer second; // the window's one-second timer, sped up
        second.setInterval(200);
        QObject::connect(&second, &QTimer::timeout, &rig.session, &Session::secondElapsed);
        QSignalSpy listed(&rig.controller.scan(), &FileListScan::finished);
        QSignalSpy lost(&rig.session, &Session::connectionLost);

        auto sim = std::make_unique<test::SimProcess>(arguments);
        rig.session.setAutomatic(true);
        rig.session.startPortScan();
        second.start();
        QTRY_VERIFY_WITH_TIMEOUT(listed.size() == 1, kListTimeoutMs);
        const int index = rig.controller.list().count() - 1;
        QVERIFY(rig.controller.startPaged(index));
        QTRY_VERIFY_WITH_TIMEOUT(rig.controller.paged().subPageCounter() >= 20, 30000);

        sim.reset(); // pulled
        QCOMPARE(rig.waitForDownload(), DownloadOutcome::Failed);
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
        QVERIFY(!rig.session.connection().isConnected());
        QVERIFY(rig.session.connection().isScanning());
        QCOMPARE(rig.session.instrument().clockText(), QString()); // the clock stopped
        QCOMPARE(rig.session.instrument().workState(), InstrumentState::WorkState::Unknown);
        QVERIFY(rig.journal.lines().join(u'\n').contains(
            rig.language
                .text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_download_interrupted"))
                .arg(index + 1)));
        // The search keeps looking while the logger is away.
        const int listsWhenLost = portLists;
        QTRY_VERIFY_WITH_TIMEOUT(portLists >= listsWhenLost + 3, test::scaledMs(10000));
        QVERIFY(!rig.session.connection().isConnected());

        sim = std::make_unique<test::SimProcess>(putBack); // put back
        QElapsedTimer back;
        back.start();
        QTRY_VERIFY_WITH_TIMEOUT(listed.size() == 2, kListTimeoutMs);
        qInfo("found again and listed %lld ms after the logger came back", back.elapsed());
        QVERIFY(rig.session.connection().isConnected());

        const QString failure = rig.resumeFailure(index, reference);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

QTEST_MAIN(DownloadPtyTest)
#include "test_download_pty.moc"
