#pragma once

#include <QString>

// How full the logger's battery is, from the work counter or the supply voltage, and when its
// internal cell is worth a warning.
namespace pelago {

// The battery is nearly empty below this supply voltage.
constexpr double kLowBatteryVolts = 2.9;

// Sensor configurations that report their battery by voltage instead of the work counter.
bool reportsBatteryByVoltage(int sensorConfig);

// The work counter runs down a 36,000,000-sample battery, 1 % per 360,000 samples.
int batteryPercentFromWorkCount(quint32 count);

// The lithium cell's discharge curve.
int batteryPercentFromVolts(double volts);

// Whether to warn of a nearly empty internal cell: only boards from serial number …201 on have it
// (a serial text without a numeric tail counts as an older board).
bool isLowInternalBattery(double volts, const QString& serialText);

} // namespace pelago
