#pragma once

#include <QDateTime>
#include <QString>

namespace pelago {

// The units of a CF time coordinate counted in UTC seconds since the Unix epoch.
inline constexpr const char* kUnixTimeUnits = "seconds since 1970-01-01 00:00:00";

// "yyyy-mm-ddThh:mm:ssZ" of UTC seconds since 1970 (ISO 8601, as the ACDD time attributes use).
inline QString utcText(qint64 unixSeconds) {
    return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC).toString(Qt::ISODate);
}

} // namespace pelago
