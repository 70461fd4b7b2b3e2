#include "service_session.h"

#include "cli_options.h"
#include "cli_output.h"

#include "link/port_list.h"

namespace pelago {

ServiceSession::ServiceSession(const BuildProfile& profile, const AppSettings& settings,
                               const LanguageTable& language, const QString& settingsPath, QObject* parent)
    : QObject(parent), settingsPath_(settingsPath),
      session_(profile, settings, language, journal_, transport_) {
    session_.portScan().setPortSource([this] { return listPorts(settingsPath_); });
    secondTimer_.setInterval(1000);
    connect(&secondTimer_, &QTimer::timeout, &session_, &Session::secondElapsed);
    // The command line never changes the logger's clock: the question is answered No.
    connect(&session_.clockCheck(), &ClockCheck::confirmationRequested, this,
            [this] { session_.clockCheck().answer(false); });
}

ServiceSession::~ServiceSession() {
    secondTimer_.stop();
    session_.quiet();
    session_.shutDown();
}

bool ServiceSession::open(const QString& port, int timeoutMs) {
    QEventLoop loop;
    bool read = false;
    const auto done = connect(&session_, &Session::fileListScanRequested, &loop, [&] {
        read = true;
        loop.quit();
    });
    const auto lost = connect(&session_, &Session::connectionLost, &loop, [&] {
        failure_ = QStringLiteral("the connection to the logger was lost");
        loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, [&] {
        failure_ = session_.connection().isConnected()
                       ? QStringLiteral("the logger stopped answering during the connection sequence")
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
    deadline.start(timeoutMs);
    loop.exec();
    disconnect(done);
    disconnect(lost);
    // The logger is read; from here only the command talks to it (no clock reads, no clock check).
    secondTimer_.stop();
    session_.quiet();
    if (read) emit progress(QStringLiteral("logger %1 connected").arg(session_.instrument().serialText()));
    return read;
}

int openServiceSession(ServiceSession& service, const CliOptions& options) {
    QObject::connect(&service, &ServiceSession::progress, &service, cli::note);
    if (options.verbose()) QObject::connect(&service.journal(), &Journal::lineAppended, &service, cli::note);
    if (service.open(options.port(), options.timeoutMs())) return cli::kExitOk;
    cli::note(service.failureText());
    return cli::kExitNoLogger;
}

} // namespace pelago
