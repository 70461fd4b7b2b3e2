#pragma once

#include "app_fixture.h"
#include "main_window.h"
#include "session/session.h"
#include "shell/app_folder.h"
#include "shell/build_profile.h"
#include "simulated_transport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace pelago::test {

// The real main window on the in-process virtual logger, in a temporary application folder with the
// staged pictures and language files and a Dororo.ini without the automatic search (`settings` adds
// lines to its CONFIG section). Every 2 ms the line hands the window the replies waiting, piece by
// piece, and moves the exchanges on by one runner tick, so that a test waits neither for the
// runner's own timer nor for the quiet that ends a reply on a real line.
struct WindowRig {
    explicit WindowRig(const BuildProfile& profile = BuildProfile::pelagoB(), const QByteArray& settings = {},
                       sim::VirtualLoggerOptions options = {})
        : logger(options), transport(logger) {
        copyAppAssets(dir.path());
        QFile ini(dir.filePath(QStringLiteral("Dororo.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[CONFIG]\r\nAUTOSTART=0\r\n" + settings);
        ini.close();
        window =
            std::make_unique<MainWindow>(profile, AppFolder(dir.path()), profile.programName, &transport);
        QObject::connect(&line, &QTimer::timeout, &line, [this] {
            Session& session = window->session();
            while (transport.hasPendingReply()) {
                transport.deliverNext();
                session.flushReceived();
            }
            if (session.isBusy()) session.tick();
        });
        line.start(2);
    }

    QTemporaryDir dir;
    sim::VirtualLogger logger;
    SimulatedTransport transport;
    std::unique_ptr<MainWindow> window;
    QTimer line;
};

} // namespace pelago::test
