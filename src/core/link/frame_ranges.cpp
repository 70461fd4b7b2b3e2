/*
 * Checks values against the limits of the logger's frame fields and derives the clock's range from
 * its signed 32-bit count; the checks report and leave the value as it was.
 */
#include "frame_ranges.h"

#include "common/logger_time.h"
#include "common/text_codec.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelago::frame_range {

bool fitsFloat(double value) {
    return std::isfinite(value) && std::fabs(value) <= double(std::numeric_limits<float>::max());
}

bool fitsDigits(const QString& text, qint64 max) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return true;
    // A number too long for 64 bits also clears `ok`, so it is refused instead of wrapping.
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok && value >= 0 && value <= max;
}

QDateTime firstClockTime() {
    return loggerTimeToDateTime(0);
}

QDateTime lastClockTime() {
    return loggerTimeToDateTime(std::numeric_limits<qint32>::max());
}

bool fitsClock(const QDateTime& localTime) {
    if (!localTime.isValid()) return false;
    const qint64 seconds = secondsSince2000(localTime);
    return seconds >= 0 && seconds <= std::numeric_limits<qint32>::max();
}

TextFit checkPageText(const QString& text) {
    if (std::any_of(text.begin(), text.end(), isControlCharacter)) return TextFit::ControlCharacter;
    // Bytes count, not characters: 22 characters of three bytes make 66 and are too long.
    return text.toUtf8().size() > kPageTextBytes ? TextFit::TooLong : TextFit::Fits;
}

} // namespace pelago::frame_range
