/*
 * Chooses round steps for a time axis and formats its marks in UTC. ticks() takes its step from
 * stepFor(), which in turn decides whether labels show seconds, minutes or dates.
 */
#include "time_ticks.h"

#include <QDateTime>

#include <cmath>

namespace pelago {

namespace {
constexpr double kMinute = 60, kHour = 3600, kDay = 86400;
constexpr double kSteps[] = {1,          2,           5,           10,           15,           30,
                             kMinute,    2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute,
                             kHour,      2 * kHour,   3 * kHour,   6 * kHour,    12 * kHour,   kDay,
                             2 * kDay,   7 * kDay,    14 * kDay,   30 * kDay,    61 * kDay,    91 * kDay,
                             182 * kDay, 365 * kDay};

QDateTime at(double seconds) {
    // Rounding down keeps times before the epoch in their own second: -0.5 becomes -1, not 0.
    return QDateTime::fromSecsSinceEpoch(qint64(std::floor(seconds)), Qt::UTC);
}
} // namespace

double TimeTicks::stepFor(double span, int maxTicks) {
    // The list ascends, so the first step that fits is the finest one. A span of 3600 with 6 ticks
    // rejects 300 (12 marks) and takes 600.
    for (double step : kSteps)
        if (span / step <= std::max(maxTicks, 1)) return step;
    double step = 365 * kDay;
    while (span / step > std::max(maxTicks, 1))
        step *= 2;
    return step;
}

std::vector<TimeTick> TimeTicks::ticks(double from, double to, int maxTicks) {
    std::vector<TimeTick> out;
    // Written as a negation so that a NaN bound also gives no ticks.
    if (!(to >= from)) return out;
    const double step = stepFor(std::max(to - from, 1.0), maxTicks);
    const QString timeFormat = step < kMinute ? QStringLiteral("hh:mm:ss")
                               : step < kDay  ? QStringLiteral("hh:mm")
                                              : QStringLiteral("yyyy-MM-dd");
    QDate lastDate;
    // Starts at the first multiple inside the range: from 3700 with step 600 gives 4200.
    for (double t = std::ceil(from / step) * step; t <= to; t += step) {
        const QDateTime time = at(t);
        TimeTick tick{t, time.toString(timeFormat), {}};
        if (step < kDay && time.date() != lastDate)
            tick.dateLabel = time.toString(QStringLiteral("yyyy-MM-dd"));
        lastDate = time.date();
        out.push_back(tick);
    }
    return out;
}

QString TimeTicks::timeText(double seconds) {
    return at(seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace pelago
