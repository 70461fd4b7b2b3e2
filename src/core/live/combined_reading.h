#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pelago {

// The combined live reading (FA EF 25): four big-endian 32-bit integers after the address and
// command bytes, scaled by 10,000 or, from firmware "1.3.2" on, 100,000 (pressure, temperature and
// the internal value) and always by 100,000 (conductivity and turbidity).
struct CombinedReading {
    static constexpr qsizetype kMinimumReplyBytes = 20; // 19 bytes or fewer are not a reading

    double pressureKPa = 0.0;
    double temperatureC = 0.0;
    double conductivityMsPerCm = 0.0;
    double turbidity = 0.0;
    double internalTemperatureC = 0.0; // the fourth integer read on the finer scale rule

    // Whether the logger with this firmware version text reports the finer scale: its first five
    // characters compare at least "1.3.2" as text.
    static bool finerScale(const QString& firmwareVersion);
    // The reading in `reply` (the whole checked frame); none when the reply is too short.
    static std::optional<CombinedReading> decode(const QByteArray& reply, const QString& firmwareVersion);
};

} // namespace pelago
