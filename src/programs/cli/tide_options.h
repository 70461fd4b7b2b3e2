#pragma once

#include <QString>
#include <QtGlobal>

namespace pelago::tide_options {

// "±HH:MM" (or "Z") → seconds the clock is ahead of UTC; false when it is not such a text.
bool parseUtcOffset(const QString& text, qint64* seconds);
// "yyyy-MM-dd[ HH:mm[:ss]]" (a "T" may stand for the blank) → clock seconds since 2000-01-01.
bool parseClockTime(const QString& text, qint64* seconds);
// "10m", "1h", "30s", "2d" or plain seconds → seconds (> 0).
bool parseStep(const QString& text, qint64* seconds);

} // namespace pelago::tide_options
