/*
 * Turns the typed display values, or a reset, into timed frames for the caller to send; nothing is
 * sent here.
 */
#include "offset_calibration.h"

#include "link/command_set.h"
#include "link/frame_ranges.h"

namespace pelago::offset_calibration {

namespace {
constexpr double kKPaPerUnit = 100.0;
} // namespace

// One bad value discards the whole plan, including a pressure frame already built, so the logger
// is never given half of what was typed. For example "101.3" kPa goes out as 1.013.
Plan planChange(const QString& pressureKPaText, const QString& temperatureText, bool readingsShown) {
    if (!readingsShown) return {Check::NotLinked, {}};
    Plan plan{Check::NothingTyped, {}};
    bool ok = true;
    if (!pressureKPaText.isEmpty()) {
        const double kPa = pressureKPaText.toDouble(&ok);
        // The range is tested after the division, since the quotient is what has to fit the float.
        if (!ok || !frame_range::fitsFloat(kPa / kKPaPerUnit)) return {Check::BadNumber, {}, Value::Pressure};
        plan.frames << TimedFrame{0,
                                  command::writeCalOffset(CalOffset::SetPressure, float(kPa / kKPaPerUnit))};
    }
    if (!temperatureText.isEmpty()) {
        const double celsius = temperatureText.toDouble(&ok);
        if (!ok || !frame_range::fitsFloat(celsius)) return {Check::BadNumber, {}, Value::Temperature};
        // The pause stands even when no pressure frame goes before it.
        plan.frames << TimedFrame{kSecondFramePauseMs,
                                  command::writeCalOffset(CalOffset::SetTemperature, float(celsius))};
    }
    // Still empty here means both texts were empty, and the plan stays NothingTyped.
    if (!plan.frames.isEmpty()) plan.check = Check::Ready;
    return plan;
}

TimedFrames resetFrames() {
    const auto frames = command::resetCalOffset();
    return {{0, frames[0]}, {kSecondFramePauseMs, frames[1]}};
}

} // namespace pelago::offset_calibration
