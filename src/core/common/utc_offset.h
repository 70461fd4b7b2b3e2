#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace pelago {

// The offset of the logger's clock from UTC. The logger keeps local wall time without a zone, so
// the offset is a property of a recording, asked once and stored with its files.
struct UtcOffset {
    static constexpr int kLimitSeconds = 18 * 3600; // what ISO 8601 and the time-zone database allow

    int seconds = 0; // local time − UTC

    // "+08:00", "-03:30", "+00:00".
    QString text() const;
    // Parses "±HH:MM", "±HHMM" or "±HH" (also "Z" and "UTC" for zero); none when it is not one.
    static std::optional<UtcOffset> parse(const QString& text);
    // The offset of this computer's time zone at the local wall time `local` (seconds since
    // 2000-01-01 00:00:00 as the logger counts), daylight saving included.
    static UtcOffset ofSystemZoneAt(qint64 localSecondsSince2000);

    // Seconds since 1970-01-01 00:00:00 UTC of a logger time (local seconds since 2000-01-01).
    qint64 unixSecondsOf(qint64 localSecondsSince2000) const;

    bool operator==(const UtcOffset&) const = default;
};

} // namespace pelago
