#pragma once

#include <QString>

namespace pelago {

// The search for the logger and the Bluetooth adapter's progress, shared by the port scan (which
// owns and drives it) and the reply receiver (which reads it and notes the adapter's answers).
struct ConnectionState {
    // scanCounter: below kScanLimit the scan is running and counts its steps.
    static constexpr int kScanLimit = 10000;
    static constexpr int kFound = 20000;
    static constexpr int kManualConnecting = 50001;
    static constexpr int kIdle = 60000;
    static constexpr int kClosing = 200000;

    // adapterState
    static constexpr int kAdapterIdle = -1;
    static constexpr int kAdapterNamed = 10;        // it answered its name
    static constexpr int kAdapterFoundLogger = 101; // its inquiry listed the logger

    int scanCounter = kIdle;
    QString heldPort; // the port the logger answered on; empty = not connected
    int adapterState = kAdapterIdle;
    bool bluetoothTurn = false; // this port step probes with the adapter dialogue

    bool isConnected() const { return !heldPort.isEmpty(); }
    bool isScanning() const { return scanCounter >= 0 && scanCounter < kScanLimit; }
};

} // namespace pelago
