#pragma once

#include <QString>

namespace pelago {

// Where the search for the logger stands. Written by the port scan only.
enum class ScanState {
    Idle,             // not searching (the automatic box is unticked)
    Searching,        // probing the listed ports one after the other
    ManualConnecting, // a port opened by hand waits for the logger's identity
    Found,            // the logger answered; the port is held
    Closing,          // the program is closing: nothing more is probed
};

// What the Bluetooth adapter has said during its dialogue. Written by the port scan only.
enum class AdapterState {
    Idle,        // nothing yet
    Named,       // it answered its name
    FoundLogger, // its inquiry listed the logger
};

// The search for the logger and the adapter's progress, shared by the port scan (which drives the
// search), the session (which holds the port) and the reply receiver (which reads both).
struct ConnectionState {
    ScanState scan = ScanState::Idle;
    AdapterState adapter = AdapterState::Idle;
    QString heldPort;           // the port the logger answered on; empty = not connected
    bool bluetoothTurn = false; // this port step probes with the adapter dialogue

    bool isConnected() const { return !heldPort.isEmpty(); }
    bool isScanning() const { return scan == ScanState::Searching; }
    bool awaitsIdentity() const {
        return scan == ScanState::Searching || scan == ScanState::ManualConnecting;
    }
};

} // namespace pelago
