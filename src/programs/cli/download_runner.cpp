#include "download_runner.h"

#include "link/port_list.h"

#include <QFileInfo>

namespace pelago {

DownloadRunner::DownloadRunner(const BuildProfile& profile, const AppSettings& settings,
                               const LanguageTable& language, const AppFolder& folder, QObject* parent)
    : QObject(parent), settingsPath_(folder.settingsPath()),
      session_(profile, settings, language, journal_, transport_),
      controller_(session_, folder, profile, settings, language, journal_) {
    session_.portScan().setPortSource([this] { return listPorts(settingsPath_); });
    secondTimer_.setInterval(1000);
    connect(&secondTimer_, &QTimer::timeout, &session_, &Session::secondElapsed);
    deadline_.setSingleShot(true);
    // The command line never changes the logger's clock: the question is answered No.
    connect(&session_.clockCheck(), &ClockCheck::confirmationRequested, this,
            [this] { session_.clockCheck().answer(false); });
}

DownloadRunner::~DownloadRunner() {
    close();
}

bool DownloadRunner::connectAndList(const QString& port, int timeoutMs) {
    QEventLoop loop;
    bool listed = false;
    const auto done = connect(&controller_.scan(), &FileListScan::finished, &loop, [&] {
        listed = true;
        loop.quit();
    });
    const auto lost = connect(&session_, &Session::connectionLost, &loop, [&] {
        failure_ = QStringLiteral("the connection to the logger was lost");
        loop.quit();
    });
    const auto expired = connect(&deadline_, &QTimer::timeout, &loop, [&] {
        failure_ = session_.connection().isConnected()
                       ? QStringLiteral("the logger stopped answering before its file list was complete")
                       : QStringLiteral("no logger answered within %1 s").arg(timeoutMs / 1000.0);
        loop.quit();
    });
    if (port.isEmpty()) {
        if (listPorts(settingsPath_).isEmpty()) {
            failure_ = QStringLiteral("no serial ports to search");
            return false;
        }
        emit progress(QStringLiteral("searching for the logger"));
        session_.setAutomatic(true);
        session_.secondElapsed();
        session_.startPortScan();
    } else {
        emit progress(QStringLiteral("opening %1").arg(port));
        session_.connectManual(port, QString::number(Transport::kDefaultBaudRate));
        if (!transport_.isOpen()) {
            failure_ = QStringLiteral("cannot open port %1").arg(port);
            return false;
        }
    }
    secondTimer_.start();
    deadline_.start(timeoutMs);
    loop.exec();
    deadline_.stop();
    disconnect(done);
    disconnect(lost);
    disconnect(expired);
    // The list is complete; nothing else should talk to the logger now.
    session_.quiet();
    return listed;
}

DownloadOutcome DownloadRunner::download(const std::function<bool()>& start, int stallMs) {
    QEventLoop loop;
    DownloadOutcome outcome = DownloadOutcome::Failed;
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(stallMs);
    const auto finished =
        connect(&controller_, &DownloadController::downloadFinished, &loop, [&](DownloadOutcome o) {
            outcome = o;
            loop.quit();
        });
    const auto moving =
        connect(&controller_, &DownloadController::progressChanged, &stall, qOverload<>(&QTimer::start));
    connect(&stall, &QTimer::timeout, &loop, [&] {
        failure_ = QStringLiteral("the logger sent no new data within %1 s").arg(stallMs / 1000.0);
        controller_.cancel();
        outcome = DownloadOutcome::Failed;
        loop.quit();
    });
    if (!start()) return DownloadOutcome::Failed;
    stall.start();
    loop.exec();
    disconnect(finished);
    disconnect(moving);
    // The paged method ends by waking the logger; let that exchange finish before the next start.
    for (int i = 0; i < 40 && session_.runner().isActive(); ++i) {
        QEventLoop pause;
        QTimer::singleShot(25, &pause, &QEventLoop::quit);
        pause.exec();
    }
    session_.runner().halt();
    return outcome;
}

void DownloadRunner::close() {
    secondTimer_.stop();
    session_.quiet();
    controller_.scan().halt();
    if (transport_.isOpen()) session_.shutDown();
}

} // namespace pelago
