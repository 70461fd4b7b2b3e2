#pragma once

#include <QByteArray>

namespace pelago::sim {

struct AdapterOptions {
    QByteArray name = "BT-SERIAL";
    // The name the logger's own radio announces; the PC connects only when it contains "CKV5".
    QByteArray loggerRadioName = "CKV5-SIM";
    bool loggerInRange = true;
};

// A Bluetooth serial adapter in front of the logger. It answers the AT texts itself; only after
// "AT+CONN1" has linked it to a logger in range does it pass frames through, until "AT+DISCON".
//   AT+NAME   → "+NAME=<name>\r\nOK\r\n"
//   AT+INQ    → "+INQ:1,<radio name>,-58\r\n+INQ:2,…OK\r\n" (only another device when out of range)
//   AT+CONN1  → "+CONNECTED\r\nOK\r\n", or "+CONNFAIL\r\n" when the logger was not found
//   AT+DISCON → "+DISCONNECTED\r\nOK\r\n"
// Anything else starting with AT → "ERROR\r\n".
class BluetoothAdapter {
  public:
    explicit BluetoothAdapter(const AdapterOptions& options = {}) : options_(options) {}

    // `text` is the AT text without its leading line break, ending in "\r\n".
    QByteArray answer(const QByteArray& text);
    bool isLinked() const { return linked_; }

  private:
    AdapterOptions options_;
    bool linked_ = false;
};

} // namespace pelago::sim
