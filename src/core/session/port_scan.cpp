/*
 * Searches the ports for the logger in small pieces, each returning the delay before the next. A
 * cycle closes the current port, opens the next one that works and sends either an identify or the
 * adapter's name query. The adapter dialogue then takes up to two further calls, with phase_
 * remembering where it stands. Answers are not read here: they show up as changes in the shared
 * ConnectionState, which step() looks at when it is called again.
 */
#include "port_scan.h"

#include "lang/language_table.h"
#include "link/command_set.h"
#include "link/connection_state.h"
#include "link/logger_link.h"
#include "link/transport.h"
#include "link_status.h"

namespace pelago {

PortScan::PortScan(ConnectionState& connection, LoggerLink& link, Transport& transport, LinkStatus& status,
                   const LanguageTable& language, QObject* parent)
    : QObject(parent), connection_(connection), link_(link), transport_(transport), status_(status),
      language_(language) {}

QString PortScan::comlink(const char* key) const {
    return language_.text(QStringLiteral("COMLINK"), QString::fromLatin1(key));
}

void PortScan::setPorts(const QStringList& ports, int selected) {
    ports_ = ports;
    // An index past the end becomes -1, so an empty list leaves nothing selected.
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

bool PortScan::openSelected() {
    const QString port = selectedPort();
    // Also covers the empty name that selectedPort() returns when nothing is selected.
    if (port.size() <= 1) return false;
    transport_.setBaudRate(Transport::kDefaultBaudRate);
    if (transport_.open(port)) return true;
    status_.setConnectionText(comlink("com_link_busy"));
    return false;
}

int PortScan::step() {
    switch (phase_) {
    case Phase::AwaitAdapterName:
        // Without the adapter's name after the wait, the dialogue is given up and the next call
        // goes on with the ports.
        if (connection_.adapterState == ConnectionState::kAdapterNamed) {
            link_.sendFrame(command::adapterInquire());
            phase_ = Phase::AwaitAdapterInquiry;
            return kAdapterInquiryWaitMs;
        }
        phase_ = Phase::Cycle;
        return kCycleMs;
    case Phase::AwaitAdapterInquiry:
        if (connection_.adapterState == ConnectionState::kAdapterFoundLogger)
            link_.sendFrame(command::adapterConnect());
        phase_ = Phase::Cycle;
        return kCycleMs;
    case Phase::Cycle:
        break;
    }
    // Tested after the switch, so an adapter dialogue already begun is finished even if the search
    // has stopped meanwhile.
    if (!connection_.isScanning()) return kCycleMs;
    if (++connection_.scanCounter >= ConnectionState::kScanLimit) {
        connection_.scanCounter = 0;
        // An empty list makes the following cycles idle until setPorts() fills it again.
        clearPorts();
    }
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
    transport_.close();
    bool opened = false;
    for (int tried = 0; tried < ports_.size() && !opened; ++tried) {
        // With three ports and index 2 selected, the next is (2 + 1) % 3 = 0; a single port
        // follows itself.
        const int next = (selected_ + 1) % ports_.size();
        if (tried > 0 && next == 0) connection_.bluetoothTurn = !connection_.bluetoothTurn;
        selectPort(next);
        opened = openSelected();
    }
    if (!opened) return kCycleMs;
    if (connection_.bluetoothTurn && bluetooth_) {
        // Set to idle before the query, so an old kAdapterNamed is not mistaken for the answer
        // when the next call checks it.
        connection_.adapterState = ConnectionState::kAdapterIdle;
        link_.sendFrame(command::adapterName());
        phase_ = Phase::AwaitAdapterName;
        return kAdapterNameWaitMs;
    }
    link_.sendFrame(command::identify());
    return kCycleMs;
}

} // namespace pelago
