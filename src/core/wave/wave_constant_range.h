#pragma once

#include <QString>

namespace pelago {

// The constants the wave calculation turns pressure into depth with.
enum class WaveConstant { Density, Gravity, Offset, SeaBed };

// Whether the calculation can use `value`: a density or gravity of 0 or less gives no depth
// (every wave comes out zero), NaN or infinity none at all.
bool isUsableWaveConstant(WaveConstant constant, double value);
// The values it accepts, for a message: "a finite number above 0" or "a finite number".
QString usableWaveConstantRange(WaveConstant constant);

} // namespace pelago
