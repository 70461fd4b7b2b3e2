#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>

namespace pelago::bench {

// The median of some timings (the upper one of an even count); `values` holds at least one.
template <typename Values> double median(Values values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// This process's peak resident memory so far (VmHWM) in KiB, or -1 when it cannot be read.
inline qint64 peakRssKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace pelago::bench
