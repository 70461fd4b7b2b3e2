// How long the automatic search takes to find the logger again after its cable was pulled during a
// download: the virtual logger program ends (its link goes, as a USB adapter's device does), stays
// away for a while, and comes back on the same link with the same memory. The session runs with
// the window's timers (the one-second timer, the search's own) and its port list (the system's
// ports and EXTRAPORTS, or with "usb" the link listed only while it exists, as the system lists a
// USB adapter); nothing is clicked. The baseline is the first find from a cold start.
// Usage: bench_reconnect [away seconds = 10] [rounds = 3] [extra | usb]
#include "bench_wait.h"

#include "download/download_controller.h"
#include "lang/language_table.h"
#include "link/port_list.h"
#include "link/serial_transport.h"
#include "session/session.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace pelago;

namespace {

using bench::waitFor;

constexpr int kSecondMs = 1000; // the window's one-second timer

void pause(int ms) {
    waitFor([] { return false; }, ms);
}

// The logger program on its pseudo-terminal, reached through `link`; ready once it printed its path.
std::unique_ptr<QProcess> startLogger(const QStringList& arguments) {
    auto sim = std::make_unique<QProcess>();
    sim->start(QStringLiteral(PELAGO_LOGGER_SIM_PROGRAM), arguments);
    if (!sim->waitForStarted(5000)) return nullptr;
    while (!sim->canReadLine())
        if (!sim->waitForReadyRead(5000)) return nullptr;
    return sim;
}

void stopLogger(std::unique_ptr<QProcess>& sim) {
    sim->terminate(); // it removes its link as it ends
    if (!sim->waitForFinished(3000)) sim->kill();
    sim->waitForFinished(3000);
    sim.reset();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int awayS = argc > 1 ? std::atoi(argv[1]) : 10;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const bool usb = argc > 3 && QByteArray(argv[3]) == "usb";

    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("logger"));
    const QString settingsPath = dir.filePath(QStringLiteral("Dororo.ini"));
    {
        QFile ini(settingsPath);
        if (!ini.open(QIODevice::WriteOnly)) return 1;
        ini.write("[CONFIG]\r\nEXTRAPORTS=" + link.toLocal8Bit() + "\r\n");
    }
    const QStringList arguments{QStringLiteral("--line-rate"),   QStringLiteral("115200"),
                                QStringLiteral("--link"),        link,
                                QStringLiteral("--memory-file"), dir.filePath(QStringLiteral("memory.bin"))};

    AppFolder folder(dir.path());
    AppSettings settings;
    settings.getFileSpeed = 1;
    LanguageTable language;
    Journal journal;
    SerialTransport transport;
    Session session(BuildProfile::pelagoB(), settings, language, journal, transport);
    if (usb)
        session.portScan().setPortSource([link] {
            QStringList ports = systemPortNames();
            if (QFileInfo::exists(link)) ports << link;
            return ports;
        });
    else
        session.portScan().setPortSource([settingsPath] { return listPorts(settingsPath); });
    DownloadController controller(session, folder, BuildProfile::pelagoB(), settings, language, journal);
    QTimer second;
    second.setInterval(kSecondMs);
    QObject::connect(&second, &QTimer::timeout, &session, &Session::secondElapsed);
    int found = 0;
    int listed = 0;
    int lost = 0;
    QObject::connect(&session, &Session::loggerFound, [&] { ++found; });
    QObject::connect(&session, &Session::connectionLost, [&] { ++lost; });
    QObject::connect(&controller.scan(), &FileListScan::finished, [&] { ++listed; });

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProcess> sim = startLogger(arguments);
    if (!sim) {
        std::fprintf(stderr, "bench_reconnect: the virtual logger did not start\n");
        return 1;
    }
    session.setAutomatic(true);
    session.startPortScan();
    second.start();
    if (!waitFor([&] { return found == 1; }, 60000)) {
        std::fprintf(stderr, "bench_reconnect: the logger was not found from a cold start\n");
        return 1;
    }
    const double coldS = clock.nsecsElapsed() / 1e9;
    if (!waitFor([&] { return listed == 1; }, 120000) || controller.list().count() == 0) {
        std::fprintf(stderr, "bench_reconnect: no file list\n");
        return 1;
    }
    const int index = controller.list().count() - 1; // the longest file

    QList<double> backS;
    for (int round = 0; round < rounds; ++round) {
        if (!waitFor([&] { return !session.isBusy(); }, 30000) || !controller.startPaged(index)) {
            std::fprintf(stderr, "bench_reconnect: round %d: the download did not start\n", round + 1);
            return 1;
        }
        const int from = controller.paged().subPageCounter();
        waitFor([&] { return controller.paged().subPageCounter() >= from + 20; }, 60000);
        const int lostBefore = lost;
        const int foundBefore = found;
        stopLogger(sim); // pulled
        if (!waitFor([&] { return lost > lostBefore; }, 10000)) {
            std::fprintf(stderr, "bench_reconnect: round %d: the loss went unnoticed\n", round + 1);
            return 1;
        }
        const bool interrupted = journal.lines().join(u'\n').contains(
            language.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_download_interrupted"))
                .arg(index + 1));
        const bool stateShown = session.instrument().workState() == InstrumentState::WorkState::Unknown &&
                                session.instrument().clockText().isEmpty() &&
                                session.connection().isScanning();
        pause(awayS * 1000);
        // Counted from the program's start, its own start-up included: the logger may answer before
        // it says it is ready.
        clock.restart();
        sim = startLogger(arguments); // put back
        if (!sim) return 1;
        if (!waitFor([&] { return found > foundBefore; }, 60000)) {
            std::fprintf(stderr, "bench_reconnect: round %d: not found again within 60 s\n", round + 1);
            return 1;
        }
        backS << clock.nsecsElapsed() / 1e9;
        const int listedBefore = listed;
        waitFor([&] { return listed > listedBefore; }, 120000);
        std::fprintf(stderr,
                     "round %d: away %d s, found again %.2f s after the logger's return, listed after "
                     "%.2f s; interrupted line %s, not-connected state and stopped clock %s\n",
                     round + 1, awayS, backS.last(), clock.nsecsElapsed() / 1e9, interrupted ? "yes" : "no",
                     stateShown ? "yes" : "no");
        if (!interrupted || !stateShown) return 1;
    }
    second.stop();
    session.shutDown();
    stopLogger(sim);

    const double worstS = *std::max_element(backS.cbegin(), backS.cend());
    std::printf(
        "reconnect after a %d s pull (%s): worst %.2f s over %d rounds; cold find %.2f s; ratio %.2f\n",
        awayS, usb ? "usb" : "extra", worstS, rounds, coldS, worstS / coldS);
    return 0;
}
