/*
 * Compares a task as written with the logger's report field by field over a fixed key list, and
 * returns the names that differ in that list's order.
 */
#include "write_task_readback.h"

#include <cmath>

namespace pelago {

namespace {

// Thresholds read back are shown rounded to three decimals.
constexpr double kThresholdTolerance = 0.0005;

bool sameThreshold(const QJsonValue& a, const QJsonValue& b) {
    if (!a.isDouble() || !b.isDouble()) return a == b;
    // The margin grows with the value: at 2.5 it is about 0.0005, so 2.5004 matches, while at
    // 10000 it is 0.0105.
    const double x = a.toDouble();
    return std::abs(x - b.toDouble()) <= kThresholdTolerance + std::abs(x) * 1e-6;
}

} // namespace

QStringList differingTaskFields(const QJsonObject& written, const QJsonObject& readBack) {
    static const char* const kHeld[] = {"name",           "start",        "stop",          "mode",
                                        "recordInterval", "averageCount", "eventInterval", "eventChannel",
                                        "var1",           "var2",         "sampleRateHz",  "burstSeconds",
                                        "pauseSeconds",   "channels",     "circular"};
    QStringList differing;
    for (const char* key : kHeld) {
        const QString k = QLatin1String(key);
        // A key absent from both objects yields two undefined values, which compare equal, so only
        // a one-sided absence is reported.
        const QJsonValue w = written.value(k);
        const QJsonValue r = readBack.value(k);
        if (k == QLatin1String("name") && w.toString().isEmpty()) continue;
        if (k == QLatin1String("start") && written.value(QLatin1String("startNow")).toBool()) continue;
        const bool same = k.startsWith(QLatin1String("var")) ? sameThreshold(w, r) : w == r;
        if (!same) differing << k;
    }
    return differing;
}

} // namespace pelago
