/*
 * Walks a list of ports one step at a time and leaves the timing to its caller, who waits as long
 * as step() says. A step either carries on an adapter dialogue or lets portStep() open the next
 * port and send one probe. Replies don't come back through step(): onAdapterText() moves the
 * adapter state in the shared ConnectionState, and the next step reads it there. startSearch()
 * empties the port list, so steps pass without opening a port until setPorts() fills it again.
 */
#include "port_scan.h"

#include "exchange_runner.h"
#include "link_status.h"

#include "lang/language_table.h"
#include "link/command_set.h"
#include "link/port_access.h"
#include "link/transport.h"

namespace pelago {

PortScan::PortScan(ConnectionState& connection, ExchangeRunner& runner, LinkStatus& status,
                   const LanguageTable& language, QObject* parent)
    : QObject(parent), connection_(connection), runner_(runner), status_(status), language_(language) {}

QString PortScan::comlink(const char* key) const {
    return language_.text(QStringLiteral("COMLINK"), QString::fromLatin1(key));
}

void PortScan::setPorts(const QStringList& ports, int selected) {
    ports_ = ports;
    // An index past the end becomes -1. List and selection are both stored before either signal
    // goes out, so a slot sees them matching.
    selected_ = selected < ports_.size() ? selected : -1;
    emit portsChanged();
    emit selectionChanged(selected_);
}

void PortScan::clearPorts() {
    setPorts({});
}

void PortScan::selectPort(int index) {
    selected_ = index >= 0 && index < ports_.size() ? index : -1;
    emit selectionChanged(selected_);
}

void PortScan::startSearch() {
    connection_.scan = ScanState::Searching;
    connection_.adapter = AdapterState::Idle;
    steps_ = 0;
    phase_ = Phase::Cycle;
    clearPorts();
}

void PortScan::stopSearch() {
    connection_.adapter = AdapterState::Idle;
    // A manual connection calls beginManual() and then, through Session::setAutomatic(false), this
    // method; its state has to survive that.
    if (connection_.scan != ScanState::ManualConnecting) connection_.scan = ScanState::Idle;
}

void PortScan::beginManual() {
    connection_.scan = ScanState::ManualConnecting;
    connection_.adapter = AdapterState::Idle;
}

void PortScan::markFound() {
    connection_.scan = ScanState::Found;
}

void PortScan::close() {
    connection_.scan = ScanState::Closing;
}

bool PortScan::restartIfStale() {
    // Steps are counted even while the list is empty, but adapter waits are not. Without
    // Bluetooth, 21 steps of 390 ms make about 8.2 s.
    if (connection_.scan != ScanState::Searching || steps_ < kRestartAfterSteps) return false;
    steps_ = 0;
    clearPorts();
    return true;
}

void PortScan::onAdapterText(const QByteArray& chunk) {
    switch (connection_.adapter) {
    case AdapterState::Idle:
        if (chunk.contains("+NAME=")) connection_.adapter = AdapterState::Named;
        break;
    case AdapterState::Named:
        // Both marks must stand in the same chunk, and only after the name has been seen.
        if (chunk.contains("+INQ:") && chunk.contains("CKV5"))
            connection_.adapter = AdapterState::FoundLogger;
        break;
    case AdapterState::FoundLogger:
        break;
    }
}

bool PortScan::openSelected() {
    const QString port = selectedPort();
    if (port.size() <= 1) return false;
    if (runner_.openPort(port, Transport::kDefaultBaudRate)) {
        // A port that opened once is reported again if it is denied later.
        deniedReported_.remove(port);
        return true;
    }
    if (!runner_.openDenied()) {
        status_.setConnectionText(comlink("com_link_busy"));
        return false;
    }
    // The search comes back to the port every cycle: the log hears of it once.
    const QString text = deniedText(language_, port, runner_.openError());
    status_.setConnectionText(text);
    if (!deniedReported_.contains(port)) {
        deniedReported_.insert(port);
        emit portDenied(port, text);
    }
    return false;
}

QString PortScan::deniedText(const LanguageTable& language, const QString& port, const QString& reason) {
    return language.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_port_denied"))
        .arg(port, reason, port_access::deviceGroup(port));
}

void PortScan::probe(const QByteArray& frame, SingleFrame::Answer answer) {
    probe_.begin(frame, answer);
    runner_.start(probe_);
}

int PortScan::step() {
    switch (phase_) {
    case Phase::AwaitAdapterName:
        // With a full dialogue the inquiry goes out after 200 ms, the connect 2500 ms later and
        // the next port 390 ms after that: 3090 ms in all.
        if (connection_.adapter == AdapterState::Named) {
            probe(command::adapterInquire(), SingleFrame::Answer::None);
            phase_ = Phase::AwaitAdapterInquiry;
            return kAdapterInquiryWaitMs;
        }
        phase_ = Phase::Cycle;
        return kCycleMs;
    case Phase::AwaitAdapterInquiry:
        if (connection_.adapter == AdapterState::FoundLogger)
            probe(command::adapterConnect(), SingleFrame::Answer::None);
        phase_ = Phase::Cycle;
        return kCycleMs;
    case Phase::Cycle:
        break;
    }
    if (!connection_.isScanning() || runner_.isLent()) return kCycleMs;
    ++steps_;
    if (ports_.isEmpty()) return kCycleMs;
    if (selected_ < 0) {
        selectPort(0);
        openSelected();
    }
    return portStep();
}

// Moves on to the next port that opens (each tried once in this cycle) and probes it.
int PortScan::portStep() {
    connection_.bluetoothTurn = !connection_.bluetoothTurn;
    runner_.closePort();
    bool opened = false;
    for (int tried = 0; tried < ports_.size() && !opened; ++tried) {
        // The round ends at the port it started from: with three ports and 1 selected, it tries 2,
        // 0, 1. A single port is simply reopened.
        const int next = (selected_ + 1) % ports_.size();
        if (tried > 0 && next == 0) connection_.bluetoothTurn = !connection_.bluetoothTurn;
        selectPort(next);
        opened = openSelected();
    }
    if (!opened) return kCycleMs;
    if (connection_.bluetoothTurn && bluetooth_) {
        // Forgets the state left by an earlier port; a leftover Named would send the inquiry
        // without this adapter having answered.
        connection_.adapter = AdapterState::Idle;
        probe(command::adapterName(), SingleFrame::Answer::None);
        phase_ = Phase::AwaitAdapterName;
        return kAdapterNameWaitMs;
    }
    probe(command::identify(), SingleFrame::Answer::Awaited);
    return kCycleMs;
}

} // namespace pelago
