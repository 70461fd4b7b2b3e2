#pragma once

#include <QString>
#include <QStringList>

namespace pelago {

// The ports the logger may be on: the serial ports the system knows, in its order, then the device
// paths of the optional Dororo.ini key CONFIG EXTRAPORTS (";"-separated, for example a virtual
// logger's pseudo-terminal). Read afresh on every call: the list follows plugged cables.
QStringList listPorts(const QString& settingsPath);

QStringList systemPortNames();
QStringList extraPortPaths(const QString& settingsPath);

} // namespace pelago
