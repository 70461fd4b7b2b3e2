#include "connect_runner.h"

#include "cli_options.h"
#include "cli_output.h"

#include "link/port_access.h"
#include "link/port_list.h"
#include "shell/build_profile.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFileInfo>

namespace pelago {

namespace {
constexpr int kSecondMs = 1000;
} // namespace

namespace {
// The search heard a logger this model's program does not serve: say which model's does.
QString foreignLoggerText(quint8 code) {
    const QString hex = QStringLiteral("0x") + QString::number(code, 16).toUpper().rightJustified(2, u'0');
    for (const BuildProfile* other : {&BuildProfile::pelagoB(), &BuildProfile::pelagoA()}) {
        if (!other->searchSensorCodes.contains(code)) continue;
        const QString model =
            other->model == LoggerModel::PelagoA ? QStringLiteral("A") : QStringLiteral("B");
        return QStringLiteral("a logger of model %1 answered (sensor code %2): use --model %1")
            .arg(model, hex);
    }
    return QStringLiteral("a logger with the unknown sensor code %1 answered").arg(hex);
}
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

    // Precise: the live readings count on it once a second.
    secondTimer_.setTimerType(Qt::PreciseTimer);
    secondTimer_.setInterval(kSecondMs);
    connect(&secondTimer_, &QTimer::timeout, &session_, &Session::secondElapsed);
    connect(&session_.clockCheck(), &ClockCheck::confirmationRequested, this,
            [this] { session_.clockCheck().answer(false); });

    // The search names each port this user may not open once, with what helps.
    connect(&session_.portScan(), &PortScan::portDenied, this, [this](const QString& port, const QString&) {
        emit progress(
            QStringLiteral("cannot open port %1: %2; %3")
                .arg(port, transport_.openError(), port_access::remedy(port_access::deviceGroup(port))));
    });
    // Later connection sequences (a command reading the logger again) report nothing here.
    connect(&session_, &Session::loggerFound, this, [this] {
        if (running_) emit progress(QStringLiteral("found logger on %1").arg(shownPort()));
    });
    // The sequence's last step hands over to the file-list scan: everything about the logger is read.
    connect(&session_, &Session::fileListScanRequested, this, [this] { finish(Outcome::Done); });
    connect(&session_, &Session::foreignLoggerAnswered, this, [this](quint8 code) { foreignCode_ = code; });
    connect(&session_, &Session::connectionLost, this,
            [this] { finish(Outcome::Lost, QStringLiteral("the connection to the logger was lost")); });
}

ConnectRunner::~ConnectRunner() {
    close();
}

ConnectRunner::Outcome ConnectRunner::run(const QString& port, int timeoutMs, Ending ending) {
    failure_.clear();
    foreignCode_.reset();
    requestedPort_ = port;
    if (port.isEmpty()) {
        const QStringList ports = listPorts(settingsPath_);
        if (ports.isEmpty()) {
            failure_ =
                QStringLiteral("no serial ports to search (none on the system, no CONFIG EXTRAPORTS in %1)")
                    .arg(settingsPath_);
            return Outcome::NoPorts;
        }
        running_ = true;
        shutDown_ = false;
        emit progress(QStringLiteral("searching for the logger on %1").arg(ports.join(QStringLiteral(", "))));
        startAutomatic();
    } else {
        running_ = true;
        shutDown_ = false;
        emit progress(QStringLiteral("opening %1").arg(port));
        session_.connectManual(port, QString::number(Transport::kDefaultBaudRate));
        session_.portScan().setPorts({port}, 0); // the port list shows the chosen port
        if (!transport_.isOpen()) {
            running_ = false;
            failure_ = QStringLiteral("cannot open port %1: %2").arg(port, transport_.openError());
            if (transport_.openDenied())
                failure_ += QStringLiteral("; ") + port_access::remedy(port_access::deviceGroup(port));
            close();
            return Outcome::PortUnavailable;
        }
    }
    secondTimer_.start();
    if (!waitFor([this] { return !running_; }, timeoutMs)) {
        const double seconds = timeoutMs / 1000.0;
        if (session_.connection().isConnected())
            finish(
                Outcome::Stalled,
                QStringLiteral("the logger on %1 stopped answering during the connection sequence (step %2)")
                    .arg(shownPort())
                    .arg(session_.connectionSequence().step()));
        else if (foreignCode_)
            finish(Outcome::NoAnswer, foreignLoggerText(*foreignCode_));
        else
            finish(Outcome::NoAnswer,
                   port.isEmpty()
                       ? QStringLiteral("no logger answered within %1 s").arg(seconds)
                       : QStringLiteral("no logger answered on %1 within %2 s").arg(port).arg(seconds));
    }
    if (outcome_ != Outcome::Done || ending == Ending::Close) close();
    return outcome_;
}

void ConnectRunner::stop() {
    finish(Outcome::Stopped);
}

void ConnectRunner::close() {
    secondTimer_.stop();
    // Quietly: no further polling, no clock check, then the port.
    session_.quiet();
    if (shutDown_) return;
    shutDown_ = true;
    session_.shutDown();
}

bool ConnectRunner::waitFor(const std::function<bool()>& holds, int timeoutMs) {
    if (holds()) return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Whatever makes the condition true comes as an event: look each time the loop runs out of them.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (holds()) loop.quit();
    });
    deadline.start(timeoutMs);
    loop.exec();
    return holds();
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

void ConnectRunner::finish(Outcome outcome, const QString& failure) {
    if (!running_) return;
    running_ = false;
    outcome_ = outcome;
    failure_ = failure;
}

int runConnection(ConnectRunner& runner, const CliOptions& options, ConnectRunner::Ending ending) {
    QObject::connect(&runner, &ConnectRunner::progress, &runner, cli::note);
    if (options.verbose()) {
        QObject::connect(&runner.journal(), &Journal::lineAppended, &runner, cli::note);
        QObject::connect(&runner.session().status(), &LinkStatus::connectionTextChanged, &runner, cli::note);
        QObject::connect(&runner.session().status(), &LinkStatus::linkStateTextChanged, &runner, cli::note);
    }
    if (runner.run(options.port(), options.timeoutMs(), ending) == ConnectRunner::Outcome::Done)
        return cli::kExitOk;
    // An interrupted run has nothing to report.
    if (!runner.failureText().isEmpty()) cli::note(runner.failureText());
    return cli::kExitNoLogger;
}

} // namespace pelago
