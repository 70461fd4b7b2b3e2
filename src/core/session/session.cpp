/*
 * Builds the parts of one logger connection, wires their signals and carries out connecting,
 * searching, losing the port and shutting down. Bytes pass from the transport through the chunker
 * to onChunk(), which hands them to the line's borrower or to the receiver; typed replies then
 * reach outside listeners and the running exchange. Two clocks drive the rest: scanTimer_ calls
 * PortScan::step(), and the owner calls secondElapsed(), which refills the port list and checks
 * the held port. connection_.heldPort is set once the logger is identified and cleared when the
 * connection is given up. The search needs startPortScan() to run.
 */
#include "session.h"

#include "common/logger_time.h"
#include "lang/language_table.h"
#include "link/command_set.h"
#include "link/port_list.h"
#include "link/transport.h"
#include "shell/app_settings.h"
#include "shell/journal.h"

#include <QEventLoop>
#include <QFileInfo>

#include <algorithm>

namespace pelago {

namespace {
constexpr int kClockCheckDelayMs = 300;
constexpr int kHourS = 3600;
// secondsRunning_ stops here, after about 194 days, so it cannot overflow.
constexpr int kSecondsLimit = 16777216;
} // namespace

// Members are built in the order the class declares them, not in the order of this list. Each part
// that is handed to another one here is declared before it; keep that when adding members.
Session::Session(const BuildProfile& profile, const AppSettings& settings, const LanguageTable& language,
                 Journal& journal, Transport& transport, QObject* parent)
    : QObject(parent), profile_(profile), settings_(settings), language_(language), journal_(journal),
      transport_(transport), processor_(profile, language, instrument_, task_, journal),
      receiver_(profile, language, link_, processor_, connection_, instrument_, task_, journal),
      runner_(link_, transport), sequence_(instrument_), clockCorrection_(runner_, clockSetting_),
      condWrite_(runner_), clockCheck_(instrument_, journal, language),
      portScan_(connection_, runner_, status_, language) {
    chunker_.attach(&transport_);
    connect(&chunker_, &ReplyChunker::chunkReady, this, &Session::onChunk);
    connect(&runner_, &ExchangeRunner::lineReset, &chunker_, &ReplyChunker::discard);
    connect(&runner_, &ExchangeRunner::lentChanged, this, &Session::lineLentChanged);
    connect(&runner_, &ExchangeRunner::activeChanged, this, &Session::busyChanged);
    connect(&link_, &LoggerLink::frameSent, this, &Session::frameSent);
    // Qt calls directly connected slots in the order they were connected, so listeners of
    // Session::replyMatched hear a reply before the runner's exchange reacts to it further down.
    connect(&processor_, &LoggerReplyProcessor::replyMatched, this, &Session::replyMatched);
    connect(&receiver_, &ReplyReceiver::replyMatched, this, &Session::replyMatched);
    connect(&processor_, &LoggerReplyProcessor::liveValueReceived, this, &Session::liveValueReceived);
    connect(&processor_, &LoggerReplyProcessor::combinedLiveReceived, this, &Session::combinedLiveReceived);
    connect(&receiver_, &ReplyReceiver::condCoefficientsReceived, this, &Session::condCoefficientsReceived);
    connect(&receiver_, &ReplyReceiver::fastStreamReceived, this, &Session::fastStreamReceived);
    connect(&receiver_, &ReplyReceiver::lowBatteryWarning, this, &Session::lowBatteryWarning);
    connect(&receiver_, &ReplyReceiver::loggerFound, this, &Session::onLoggerFound);
    connect(&receiver_, &ReplyReceiver::foreignLoggerAnswered, this, &Session::foreignLoggerAnswered);
    connect(&receiver_, &ReplyReceiver::adapterTextReceived, &portScan_, &PortScan::onAdapterText);
    connect(&portScan_, &PortScan::portDenied, this,
            [this](const QString&, const QString& text) { journal_.append(text); });
    connect(&link_, &LoggerLink::frameSent, this, [this](const QByteArray& frame) {
        // The rule is looked up for each frame, so it may be set long after construction. Without
        // a rule the length is 0, meaning unknown, and the reply waits for the line's quiet time.
        chunker_.expectReply(replyLength_ ? replyLength_(frame) : 0, frame);
    });

    // Typed replies go to the running exchange; bytes on their way restart its wait.
    connect(&processor_, &LoggerReplyProcessor::replyMatched, &runner_, &ExchangeRunner::onReply);
    connect(&receiver_, &ReplyReceiver::replyMatched, &runner_, &ExchangeRunner::onReply);
    connect(&transport_, &Transport::bytesReceived, &runner_, &ExchangeRunner::onBytesArrived);
    // Lets an exchange decide how its reply is used: StopRecording, for example, asks for
    // ApplyQuietly on its second work state read.
    processor_.setReplyUse([this](ReplyKind kind) { return runner_.replyUse(kind); });

    clockCheckTimer_.setInterval(kClockCheckDelayMs);
    clockCheckTimer_.setSingleShot(true);
    // Each ended exchange restarts the 300 ms: with ends at 0 and 200 ms, the check runs once, at
    // 500 ms.
    connect(&runner_, &ExchangeRunner::ended, &clockCheckTimer_, qOverload<>(&QTimer::start));
    connect(&clockCheckTimer_, &QTimer::timeout, &clockCheck_, &ClockCheck::check);
    connect(&sequence_, &ConnectionSequence::fileListScanRequested, this, &Session::fileListScanRequested);

    connect(&clockCheck_, &ClockCheck::correctionRequested, this, [this] { clockCorrection_.start(); });

    scanTimer_.setSingleShot(true);
    // The timer is single-shot and armed again only after step() returns, so steps cannot overlap
    // and each one sets its own wait. It keeps running when no search is on; step() then just
    // returns the cycle time.
    connect(&scanTimer_, &QTimer::timeout, this, [this] { scanTimer_.start(portScan_.step()); });
    portScan_.setBluetooth(settings.bluetooth == 1);
    portScan_.setPortSource([path = QString()]() { return listPorts(path); });

    connect(&transport_, &Transport::errorOccurred, this, [this] {
        // Errors met while no logger is connected are left to the search, which moves on to the
        // next port by itself.
        if (connection_.isConnected()) loseConnection();
    });
    setDiagnosticMode(settings.diagnosticMode());
}

QString Session::comlink(const char* key) const {
    return language_.text(QStringLiteral("COMLINK"), QString::fromLatin1(key));
}

void Session::setClock(std::function<QDateTime()> now) {
    now_ = now;
    processor_.setClock(now);
    clockSetting_.setClock(now);
    clockCorrection_.setClock(now);
    // This has to stay the last use of `now`, because the move leaves it unspecified; the lines
    // above take copies.
    clockCheck_.setClock(std::move(now));
}

void Session::setDiagnosticMode(bool on) {
    // The receiver and the processor hold the mode as well, so it must be changed through here to
    // keep all three alike.
    diagnosticMode_ = on;
    receiver_.setDiagnosticMode(on);
    processor_.setDiagnosticMode(on);
}

void Session::startPortScan() {
    if (!scanTimer_.isActive()) scanTimer_.start(PortScan::kCycleMs);
}

std::unique_ptr<LineLease> Session::lendLine() {
    if (!connection_.isConnected()) return nullptr;
    // A pending check could otherwise ask for a clock correction while the borrower has the line.
    // The caller owns the lease.
    clockCheckTimer_.stop();
    return runner_.lend();
}

// While the line is lent every chunk belongs to the borrower.
void Session::onChunk(const QByteArray& chunk) {
    if (!runner_.deliverToLease(chunk)) receiver_.onReceive(chunk);
}

void Session::onLoggerFound() {
    // An identity that comes again on a live connection, or when none is awaited, must not restart
    // the sequence.
    if (!connection_.awaitsIdentity() || connection_.isConnected()) return;
    const QString port = runner_.portName();
    portScan_.markFound();
    status_.setLinkStateText(comlink("com_link_ok"));
    status_.setConnectionText(comlink("com_link_find1") + u' ' + port + QStringLiteral(", ") +
                              comlink("com_link_find2") + u' ' + QString::number(runner_.baudRate()) +
                              QStringLiteral(" bps"));
    connection_.heldPort = port;
    secondsHeld_ = 0;
    startConnectionSequence();
    // Sent last, so listeners find the held port set and the sequence already started.
    emit loggerFound(port);
}

void Session::connectManual(const QString& port, const QString& baudText) {
    connection_.heldPort.clear();
    runner_.closePort();
    // The old port is closed by now, so an empty or one-character entry leaves the line closed.
    if (port.size() <= 1 || baudText.size() <= 1) return;
    bool ok = false;
    // Text that is no number, or a number not above zero, falls back to the default rate: "9600"
    // gives 9600, "abc" and "00" the default.
    const int baud = baudText.toInt(&ok);
    // A failure shows itself: nothing answers and the polling keeps asking. The journal says why.
    if (!runner_.openPort(port, ok && baud > 0 ? baud : Transport::kDefaultBaudRate)) {
        if (transport_.openDenied()) {
            // Nothing will ever answer: the status line says why and what helps.
            const QString text = PortScan::deniedText(language_, port, transport_.openError());
            status_.setConnectionText(text);
            journal_.append(text);
        } else {
            journal_.append(
                language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_port_open_failed"))
                    .arg(port, transport_.openError()));
        }
    }
    QTimer::singleShot(kOpenSettleMs, this, [this] {
        // This must come before readLoggerAgain(): that switches the automatic search off, and
        // stopSearch() spares only the manual state. It also runs when the port failed to open.
        portScan_.beginManual();
        readLoggerAgain();
        emit highSpeedButtonHidden();
    });
}

void Session::readLoggerAgain() {
    clearInstrumentView();
    // Identify is started before startConnectionSequence(), which resets the runner and then
    // starts the sequence. When the identity arrives, onLoggerFound() begins the sequence anew.
    extraIdentify_.begin(command::identify(), SingleFrame::Answer::Awaited);
    runner_.start(extraIdentify_);
    setAutomatic(false);
    startConnectionSequence();
}

void Session::startConnectionSequence() {
    // A new connection: nothing that ran on the old one goes on.
    runner_.reset();
    sequence_.begin();
    runner_.start(sequence_);
}

void Session::setLoggerClockNow() {
    // begin() puts the exchange at its first step and must precede start(). The exchanges are
    // members because they go on after this call returns; the methods below follow the same
    // pattern.
    clockSetting_.beginSetNow();
    runner_.start(clockSetting_);
}

void Session::sendFrames(const TimedFrames& frames) {
    serviceFrames_.begin(frames);
    runner_.start(serviceFrames_);
}

void Session::startFormatWait() {
    formatWait_.begin();
    runner_.start(formatWait_);
}

void Session::startCondCoefficientsRead() {
    condRead_.begin();
    runner_.start(condRead_);
}

void Session::startCondCoefficientsWrite(const QByteArray& frame) {
    // This exchange was given the runner at construction and is started through its own start().
    condWrite_.start(frame);
}

void Session::disconnectLogger() {
    connection_.heldPort.clear();
    // Ends whatever is running so that the goodbye gets the line. No answer is expected, so a
    // fixed 360 ms passes before the port is closed.
    runner_.reset();
    goodbye_.begin(command::adapterDisconnect(), SingleFrame::Answer::None);
    runner_.start(goodbye_);
    QTimer::singleShot(kAdapterGoodbyeMs, this, [this] {
        runner_.closePort();
        instrument_.markDisconnected(comlink("com_link_not"));
        status_.setLinkStateText(comlink("com_link_not"));
        status_.setConnectionText(comlink("com_mac_notlink"));
        setAutomatic(false);
        emit highSpeedButtonHidden();
    });
}

void Session::closePort() {
    connection_.heldPort.clear();
    clockCheckTimer_.stop();
    runner_.closePort();
    instrument_.markDisconnected(comlink("com_link_not"));
}

void Session::quiet() {
    runner_.halt();
    clockCheckTimer_.stop();
}

void Session::shutDown() {
    // Let the adapter drop its link before the port goes away; the event loop carries the write out.
    runner_.reset();
    goodbye_.begin(command::adapterDisconnect(), SingleFrame::Answer::None);
    runner_.start(goodbye_);
    if (runner_.isPortOpen()) {
        // A local event loop is used because the port must be closed before this method returns.
        // Other timers and slots still run during the wait. With no port open there is nothing to
        // wait for.
        QEventLoop wait;
        QTimer::singleShot(kAdapterGoodbyeMs, &wait, &QEventLoop::quit);
        wait.exec();
    }
    portScan_.close();
    connection_.heldPort.clear();
    scanTimer_.stop();
    runner_.closePort();
}

void Session::setAutomatic(bool on) {
    automatic_ = on;
    if (!on) {
        // Switching off leaves the port and a live connection alone; readLoggerAgain() relies on
        // this.
        portScan_.stopSearch();
    } else {
        runner_.closePort();
        portScan_.startSearch();
        connection_.heldPort.clear();
        emit transientMessageCleared();
        clearInstrumentView();
    }
    emit automaticChanged(on);
}

void Session::clearInstrumentView() {
    instrument_.clearView();
    journal_.clear();
    receiver_.startConnection();
    emit transientMessageCleared();
    emit instrumentViewCleared();
}

void Session::autoConnectTick() {
    if (connection_.isConnected()) return;
    const QStringList ports = portScan_.readSystemPorts();
    if (ports.isEmpty()) {
        status_.setConnectionText(comlink("com_link_find_no"));
        return;
    }
    status_.setConnectionText(comlink("com_link_check"));
    // A port that appeared since the list was read (a cable put back) is searched from the next
    // step, not only once the search starts over.
    const QStringList& listed = portScan_.ports();
    // Only new ports count. With A and B listed, a system showing just A changes nothing, while A
    // and C replace the list.
    const bool appeared = std::any_of(ports.cbegin(), ports.cend(),
                                      [&](const QString& port) { return !listed.contains(port); });
    // Replacing the list also drops the selection to -1. An empty list here means the search has
    // just started or started over.
    if (listed.isEmpty() || appeared) portScan_.setPorts(ports);
}

// The held port is there while the system lists it or its device exists (a path given by hand, a
// pseudo-terminal or a link listed in the settings); a transport error reports the rest at once.
bool Session::heldPortPresent() const {
    const QString port = connection_.heldPort;
    if (portScan_.readSystemPorts().contains(port)) return true;
    // A bare name such as ttyUSB0 is looked up as /dev/ttyUSB0; a name that starts with a slash is
    // taken as a full path.
    return QFileInfo::exists(port.startsWith(u'/') ? port : QStringLiteral("/dev/") + port);
}

void Session::checkLostPort() {
    if (!heldPortPresent()) loseConnection();
}

void Session::loseConnection() {
    connection_.heldPort.clear();
    runner_.closePort();
    clockCheckTimer_.stop();
    // Automatic: back to the search with a fresh port list, so a cable put back is found again.
    if (automatic_)
        portScan_.startSearch();
    else
        portScan_.stopSearch();
    instrument_.markDisconnected(comlink("com_link_not"));
    status_.setLinkStateText(comlink("com_link_not"));
    emit connectionLost();
}

void Session::secondElapsed() {
    if (secondsRunning_ < kSecondsLimit) ++secondsRunning_;
    if (secondsRunning_ % kHourS == 0)
        instrument_.setClockText(now_().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The exchange ignores the answer itself; the reply reception takes the clock reading from it.
    if (clockCheck_.secondElapsed()) {
        clockReadBack_.begin(command::readClock(), SingleFrame::Answer::Awaited);
        runner_.start(clockReadBack_);
    }
    // The logger's clock runs on from its last reading.
    if (instrument_.clockText().size() == 19)
        instrument_.setClockText(
            timeText(secondsSince2000(now_()) + instrument_.loggerClock() - instrument_.pcClockAtRead()));
    // This goes before autoConnectTick(), so that a list emptied here is filled again within the
    // same second.
    portScan_.restartIfStale();
    if (automatic_) autoConnectTick();
    secondsHeld_ = connection_.isConnected() ? secondsHeld_ + 1 : 0;
    // The first check comes at the 31st second held and is then repeated every second. Until then
    // a vanished port is noticed only through a transport error.
    if (secondsHeld_ > kLostPortGraceS) checkLostPort();
}

} // namespace pelago
