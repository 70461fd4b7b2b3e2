#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>

#include <csignal>

namespace pelago::test {

// Whether `process` has its own SIGTERM handler yet: its bit in SigCgt of /proc/PID/status. A
// program sent SIGTERM before then would end without closing its windows.
inline bool catchesSigterm(const QProcess& process) {
    QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

} // namespace pelago::test
