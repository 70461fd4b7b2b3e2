#pragma once

#include "app_fixture.h"
#include "download/download_controller.h"
#include "lang/language_table.h"
#include "session/session.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/journal.h"
#include "simulated_transport.h"

#include <QTemporaryDir>
#include <QtTest>

namespace pelago::test {

inline const QDateTime kRigNow(QDate(2026, 12, 16), QTime(10, 0, 0));

// Logger options of each build's own logger, with the large or the small memory.
inline sim::VirtualLoggerOptions loggerFor(const BuildProfile& profile, bool largeMemory) {
    sim::VirtualLoggerOptions o;
    if (profile.model == LoggerModel::PelagoA) {
        o.logger.sensorCode = 0x0C;
        o.logger.subPagesPerPage = 4;
        o.logger.fastBlockPages = 256;
    } else if (!largeMemory) {
        o.logger.subPagesPerPage = 4;
    }
    o.logger.pageMask = largeMemory ? 0x7FFF : 0x0FFF;
    return o;
}

// A session and the download controller on the in-process virtual logger, files in a temporary
// application folder (or in `home`, shared with another rig), the PC clock pinned. Everything is
// driven tick by tick.
struct DownloadRig {
    explicit DownloadRig(const BuildProfile& profile, sim::VirtualLoggerOptions options,
                         const QString& home = {})
        : logger((
              options.logger.pcClock = [] { return kRigNow; }, options)),
          transport(logger), folder(home.isEmpty() ? dir.path() : home),
          session(profile, settings, language, journal, transport),
          controller(session, folder, profile, settings, language, journal) {
        language.load(stagedAppFolder() + QStringLiteral("/chinese.lag"));
        session.setClock([this] { return now; });
        controller.setClock([this] { return now; });
        transport.setPorts({QStringLiteral("/dev/ttySIM0")});
    }

    void deliver() {
        while (transport.hasPendingReply()) {
            transport.deliverNext();
            session.flushReceived();
        }
    }
    // Delivers at most `pieces` reply pieces (each reply to a sub-page sends the next request).
    void deliverSome(int pieces) {
        for (int i = 0; i < pieces && transport.hasPendingReply(); ++i) {
            transport.deliverNext();
            session.flushReceived();
        }
    }
    // Runs the download up to its first sub-pages at 115,200 baud.
    void startSubPages(int pieces) {
        for (int i = 0; i < 100 && controller.paged().subPageCounter() == 0; ++i) {
            session.tick();
            deliverSome(1);
        }
        deliverSome(pieces);
    }
    // Runs the exchanges until none is left.
    void runExchanges(int maxTicks = 200000) {
        for (int i = 0; i < maxTicks && session.isBusy(); ++i) {
            session.tick();
            deliver();
        }
    }
    void runScan(int maxTicks = 100000) {
        for (int i = 0; i < maxTicks && controller.scan().isRunning(); ++i) {
            session.tick();
            deliver();
        }
    }
    void runFast(int maxTicks = 100000) {
        for (int i = 0; i < maxTicks && controller.fast().isDownloading(); ++i) {
            session.tick();
            deliver();
        }
    }
    // Connects, reads the logger and builds the file list.
    void connectAndList() {
        session.connectManual(QStringLiteral("/dev/ttySIM0"), QStringLiteral("9600"));
        QTRY_VERIFY(session.isBusy());
        deliver();
        runExchanges();
    }
    // The logger's pages first..last (wrapping), as the raw file must hold them.
    QByteArray pages(int first, int last) const {
        const sim::FlashMemory& m = logger.model().memory();
        QByteArray out;
        for (int p = first;; p = m.nextPage(p)) {
            out += m.page(p);
            if (p == last) break;
        }
        return out;
    }
    QStringList rawFiles() const {
        QStringList out;
        QDirIterator it(folder.rawFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        out.sort();
        return out;
    }

    // The hidden partials kept for a resume.
    QStringList partialFiles() const {
        QStringList out;
        for (const QString& path : rawFiles())
            if (QFileInfo(path).fileName().startsWith(u'.')) out << path;
        return out;
    }

    QTemporaryDir dir;
    QDateTime now = kRigNow;
    AppSettings settings;
    LanguageTable language;
    Journal journal;
    sim::VirtualLogger logger;
    SimulatedTransport transport;
    AppFolder folder;
    Session session;
    DownloadController controller;
};

} // namespace pelago::test
