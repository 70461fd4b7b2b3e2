/*
 * Merges the serial ports the system reports with the paths named in the settings file, leaving
 * out an extra path that is already listed.
 */
#include "port_list.h"

#include "common/profile_file.h"

#include <QSerialPortInfo>

namespace pelago {

QStringList listPorts(const QString& settingsPath) {
    QStringList ports = systemPortNames();
    for (const QString& path : extraPortPaths(settingsPath)) {
        if (!ports.contains(path)) ports << path;
    }
    return ports;
}

QStringList systemPortNames() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

QStringList extraPortPaths(const QString& settingsPath) {
    QStringList paths;
    const QString value =
        readProfileString(settingsPath, QStringLiteral("CONFIG"), QStringLiteral("EXTRAPORTS"));
    for (const QString& part : value.split(u';')) {
        const QString path = part.trimmed();
        // Blank parts and repeats are dropped, so "a; b;;a" gives a and b, and an empty value
        // gives no paths.
        if (!path.isEmpty() && !paths.contains(path)) paths << path;
    }
    return paths;
}

} // namespace pelago
