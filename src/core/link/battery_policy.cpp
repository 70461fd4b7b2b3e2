/*
 * Turns the work counter or the supply voltage into a charge of 0 to 100 and picks out boards
 * whose low cell deserves a warning.
 */
#include "battery_policy.h"

#include <algorithm>
#include <cmath>

namespace pelago {

namespace {
constexpr int kFirstBoardWithCell = 201;
} // namespace

bool reportsBatteryByVoltage(int sensorConfig) {
    return sensorConfig >= 13 && sensorConfig <= 15;
}

int batteryPercentFromWorkCount(quint32 count) {
    // A count above 36,000,000 goes negative here and is clamped to 0; 18,180,000 gives 49.5,
    // which rounds to 50.
    const double percent = std::nearbyint((36'000'000.0 - double(count)) / 360'000.0); // halves to even
    return int(std::clamp(percent, 0.0, 100.0));
}

int batteryPercentFromVolts(double v) {
    if (v > 4.12) return 100;
    if (v > 4.08) return 99;
    if (v > 4.03) return 98;
    if (v < 3.3) return 0;
    // 4.0 V gives about 80.87, cut to 80.
    const int p = int(std::trunc(40.062 * v * v * v - 736.05 * v * v + 4107.8 * v - 7137.5));
    if (p < 10) return 0;
    return std::min(p, 100);
}

bool isLowInternalBattery(double volts, const QString& serialText) {
    bool numeric = false;
    const int serialTail = serialText.right(3).toInt(&numeric);
    return volts < kLowBatteryVolts && numeric && serialTail >= kFirstBoardWithCell;
}

} // namespace pelago
