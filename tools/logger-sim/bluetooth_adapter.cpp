#include "bluetooth_adapter.h"

namespace pelago::sim {

QByteArray BluetoothAdapter::answer(const QByteArray& text) {
    const QByteArray command = text.trimmed().toUpper();
    if (command == "AT+NAME") return "+NAME=" + options_.name + "\r\nOK\r\n";
    if (command == "AT+INQ") {
        // Device 1 is the one "AT+CONN1" links to: the logger when it is in range.
        if (!options_.loggerInRange) return "+INQ:1,PHONE-4F21,-77\r\nOK\r\n";
        return "+INQ:1," + options_.loggerRadioName + ",-58\r\n+INQ:2,PHONE-4F21,-77\r\nOK\r\n";
    }
    if (command == "AT+CONN1") {
        if (!options_.loggerInRange) return "+CONNFAIL\r\n";
        linked_ = true;
        return "+CONNECTED\r\nOK\r\n";
    }
    if (command == "AT+DISCON") {
        linked_ = false;
        return "+DISCONNECTED\r\nOK\r\n";
    }
    return "ERROR\r\n";
}

} // namespace pelago::sim
