/*
 * Converts between wall-clock times and whole-second counts by labelling the wall fields as UTC,
 * so both directions are plain arithmetic with no time zone in it.
 */
#include "logger_time.h"

#include <cmath>

namespace pelago {

namespace {
const QDateTime& epoch() {
    static const QDateTime e(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    return e;
}
} // namespace

qint64 secondsSince2000(const QDateTime& localTime) {
    const QDateTime wall(localTime.date(), localTime.time(), Qt::UTC);
    const qint64 ms = epoch().msecsTo(wall);
    // Rounds to the nearest second: 1,500 ms gives 2 and -1,500 ms gives -2.
    return static_cast<qint64>(std::llround(static_cast<double>(ms) / 1000.0));
}

QDateTime loggerTimeToDateTime(qint64 seconds) {
    const QDateTime wall = epoch().addSecs(seconds);
    return QDateTime(wall.date(), wall.time());
}

QString timeText(qint64 seconds) {
    return epoch().addSecs(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace pelago
