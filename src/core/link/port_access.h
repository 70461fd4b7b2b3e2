#pragma once

#include <QString>

namespace pelago {

// Whether the user may open a serial device, and what to do when not. On Linux a USB-serial
// adapter belongs to a group (dialout on Debian) whose members alone may open it.
namespace port_access {

// The device file of a port: a short name ("ttyUSB0") lies in /dev.
QString devicePath(const QString& portName);
// True when the device exists and the user lacks read or write permission on it.
bool denied(const QString& portName);
// The group that owns the device, "dialout" when it cannot be told (or is root's own).
QString deviceGroup(const QString& portName);
// "add yourself to the <group> group: sudo usermod -aG <group> $USER, then log in again"
QString remedy(const QString& group);

} // namespace port_access

} // namespace pelago
