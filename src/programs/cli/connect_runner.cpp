#include "connect_runner.h"

#include "cli_options.h"
#include "cli_output.h"

#include "link/port_list.h"

#include <QFileInfo>

namespace pelago {

namespace {
constexpr int kSecondMs = 1000;
} // namespace

ConnectRunner::ConnectRunner(const BuildProfile& profile, const AppSettings& settings,
                             const LanguageTable& language, const QString& settingsPath, QObject* parent)
    : QObject(parent), settingsPath_(settingsPath),
      session_(profile, settings, language, journal_, transport_) {
    // A port given by hand counts as present while its device exists, so that the lost-port check
    // of a long connection does not drop a path that is not in the system's list.
    session_.portScan().setPortSource([this] {
        QStringList ports = listPorts(settingsPath_);
        if (!requestedPort_.isEmpty() && !ports.contains(requestedPort_) && QFileInfo::exists(requestedPort_))
            ports << requestedPort_;
        return ports;
    });

    secondTimer_.setInterval(kSecondMs);
    connect(&secondTimer_, &QTimer::timeout, &session_, &Session::secondElapsed);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        const int stepNow = session_.connectionSequence().step();
        if (!session_.connection().isConnected()) {
            finish(Outcome::NoAnswer);
        } else {
            failure_ =
                QStringLiteral("the logger on %1 stopped answering during the connection sequence (step %2)")
                    .arg(shownPort())
                    .arg(stepNow);
            finish(Outcome::Stalled);
        }
    });

    connect(&session_, &Session::loggerFound, this,
            [this] { emit progress(QStringLiteral("found logger on %1").arg(shownPort())); });
    // The sequence's last step hands over to the file-list scan: everything about the logger is read.
    connect(&session_, &Session::fileListScanRequested, this, [this] { finish(Outcome::Done); });
    connect(&session_, &Session::connectionLost, this, [this] {
        failure_ = QStringLiteral("the connection to the logger was lost");
        finish(Outcome::Lost);
    });
}

ConnectRunner::Outcome ConnectRunner::run(const QString& port, int timeoutMs) {
    finished_ = false;
    failure_.clear();
    requestedPort_ = port;
    if (port.isEmpty()) {
        const QStringList ports = listPorts(settingsPath_);
        if (ports.isEmpty()) {
            failure_ =
                QStringLiteral("no serial ports to search (none on the system, no CONFIG EXTRAPORTS in %1)")
                    .arg(settingsPath_);
            return Outcome::NoPorts;
        }
        emit progress(QStringLiteral("searching for the logger on %1").arg(ports.join(QStringLiteral(", "))));
        startAutomatic();
    } else {
        emit progress(QStringLiteral("opening %1").arg(port));
        session_.connectManual(port, QString::number(Transport::kDefaultBaudRate));
        session_.portScan().setPorts({port}, 0); // the port list shows the chosen port
        if (!transport_.isOpen()) {
            failure_ = QStringLiteral("cannot open port %1").arg(port);
            session_.shutDown();
            return Outcome::PortUnavailable;
        }
    }
    if (failure_.isEmpty())
        failure_ =
            port.isEmpty()
                ? QStringLiteral("no logger answered within %1 s").arg(timeoutMs / 1000.0)
                : QStringLiteral("no logger answered on %1 within %2 s").arg(port).arg(timeoutMs / 1000.0);
    secondTimer_.start();
    deadline_.start(timeoutMs);
    if (!finished_) loop_.exec();

    secondTimer_.stop();
    deadline_.stop();
    // Close quietly: no further polling, no clock check, then the port.
    session_.quiet();
    session_.shutDown();
    return outcome_;
}

// The port as it was given or listed, not as the serial driver shortens it ("pts/3").
QString ConnectRunner::shownPort() {
    if (!requestedPort_.isEmpty()) return requestedPort_;
    const QString listed = session_.portScan().selectedPort();
    return listed.isEmpty() ? session_.connection().heldPort : listed;
}

void ConnectRunner::startAutomatic() {
    session_.setAutomatic(true);
    // The housekeeping second fills the port list; do it now rather than a second from now.
    session_.secondElapsed();
    session_.startPortScan();
}

void ConnectRunner::finish(Outcome outcome) {
    if (finished_) return;
    finished_ = true;
    outcome_ = outcome;
    if (outcome == Outcome::Done) failure_.clear();
    loop_.quit();
}

int runConnection(ConnectRunner& runner, const CliOptions& options) {
    QObject::connect(&runner, &ConnectRunner::progress, &runner, cli::note);
    if (options.verbose()) {
        QObject::connect(&runner.journal(), &Journal::lineAppended, &runner, cli::note);
        QObject::connect(&runner.session().status(), &LinkStatus::connectionTextChanged, &runner, cli::note);
        QObject::connect(&runner.session().status(), &LinkStatus::linkStateTextChanged, &runner, cli::note);
    }
    if (runner.run(options.port(), options.timeoutMs()) == ConnectRunner::Outcome::Done) return cli::kExitOk;
    cli::note(runner.failureText());
    return cli::kExitNoLogger;
}

} // namespace pelago
