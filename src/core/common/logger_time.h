#pragma once

#include <QDateTime>
#include <QString>

// The logger counts whole seconds since 2000-01-01 00:00:00 of its own wall clock, which the PC
// sets from local time. The arithmetic is on wall-clock fields, so a daylight-saving change never
// shifts a recorded time.
namespace pelago {

qint64 secondsSince2000(const QDateTime& localTime);
QDateTime loggerTimeToDateTime(qint64 seconds);
// "yyyy-mm-dd hh:mm:ss"
QString timeText(qint64 seconds);

} // namespace pelago
