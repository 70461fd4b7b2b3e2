/*
 * Turns one combined live frame into physical values, choosing the divisor from the firmware text.
 */
#include "combined_reading.h"

#include "common/byte_codec.h"

namespace pelago {

namespace {
constexpr double kCoarseScale = 10000.0;
constexpr double kFineScale = 100000.0;
} // namespace

bool CombinedReading::finerScale(const QString& firmwareVersion) {
    // An empty version text compares lower, so it selects the coarse scale.
    return firmwareVersion.left(5) >= QLatin1String("1.3.2");
}

std::optional<CombinedReading> CombinedReading::decode(const QByteArray& reply,
                                                       const QString& firmwareVersion) {
    if (reply.size() < kMinimumReplyBytes) return std::nullopt;
    const double scale = finerScale(firmwareVersion) ? kFineScale : kCoarseScale;
    // A raw 1,013,250 is 101.325 on the coarse scale and 10.1325 on the fine one.
    const qint32 a = readInt32BE(reply, 2);
    const qint32 b = readInt32BE(reply, 6);
    const qint32 c = readInt32BE(reply, 10);
    const qint32 d = readInt32BE(reply, 14);
    CombinedReading r;
    r.pressureKPa = a / scale;
    r.temperatureC = b / scale;
    r.conductivityMsPerCm = c / kFineScale;
    // The fourth integer fills two fields: 250,000 gives 2.5 here and, on the coarse scale, 25.0
    // as the internal temperature.
    r.turbidity = d / kFineScale;
    r.internalTemperatureC = d / scale;
    return r;
}

} // namespace pelago
