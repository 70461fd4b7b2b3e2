/*
 * A port name becomes a device path, on which the permission check and the group lookup both work;
 * the group found fills the hint text.
 */
#include "port_access.h"

#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace pelago::port_access {

QString devicePath(const QString& portName) {
    return portName.startsWith(u'/') ? portName : QStringLiteral("/dev/") + portName;
}

bool denied(const QString& portName) {
    const QByteArray path = QFile::encodeName(devicePath(portName));
    // errno means something only after access() has failed; a missing device sets ENOENT and so
    // isn't reported as denied.
    return ::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES;
}

QString deviceGroup(const QString& portName) {
    const QString group = QFileInfo(devicePath(portName)).group();
    return group.isEmpty() || group == QLatin1String("root") ? QStringLiteral("dialout") : group;
}

QString remedy(const QString& group) {
    return QStringLiteral("add yourself to the %1 group: sudo usermod -aG %1 $USER, then log in again")
        .arg(group);
}

} // namespace pelago::port_access
