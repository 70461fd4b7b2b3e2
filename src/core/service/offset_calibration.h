#pragma once

#include "session/timed_frame.h"

#include <QString>

// The display calibration of the live pressure and temperature: the logger is told what its current
// reading should show, and shifts its offset to match. Its answers are not awaited; the readings
// that follow show whether it applied them.
namespace pelago::offset_calibration {

// The temperature frame follows the pressure frame after this pause, so the logger has taken the first.
constexpr int kSecondFramePauseMs = 250;

enum class Check {
    Ready,        // frames to send once the user agrees
    NotLinked,    // no live reading shown: no logger answering
    BadNumber,    // a typed value is not a number the offset's float holds (NaN, infinity, 1e308)
    NothingTyped, // nothing to send
};

enum class Value { None, Pressure, Temperature };

struct Plan {
    Check check = Check::NothingTyped;
    TimedFrames frames;
    Value badValue = Value::None; // with BadNumber: the value at fault
};

// The new display values as typed (empty: leave that one alone). `readingsShown`: both current
// readings are on show. A pressure is typed in kPa and sent in units of 100 kPa.
Plan planChange(const QString& pressureKPaText, const QString& temperatureText, bool readingsShown);
// Back to the factory calibration: pressure, then temperature.
TimedFrames resetFrames();

} // namespace pelago::offset_calibration
