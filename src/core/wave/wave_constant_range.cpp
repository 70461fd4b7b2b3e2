/*
 * Decides which values the wave calculation can take for each constant and words the same limits
 * for messages; the two functions must be changed together.
 */
#include "wave_constant_range.h"

#include <cmath>

namespace pelago {

namespace {
bool mustBePositive(WaveConstant constant) {
    return constant == WaveConstant::Density || constant == WaveConstant::Gravity;
}
} // namespace

bool isUsableWaveConstant(WaveConstant constant, double value) {
    // Must come first: infinity would pass the tests below, and so would NaN for the offset.
    if (!std::isfinite(value)) return false;
    if (mustBePositive(constant)) return value > 0;
    // A sensor cannot sit below the sea bed.
    return constant != WaveConstant::SeaBed || value >= 0;
}

QString usableWaveConstantRange(WaveConstant constant) {
    if (mustBePositive(constant)) return QStringLiteral("a finite number above 0");
    return constant == WaveConstant::SeaBed ? QStringLiteral("a finite number from 0")
                                            : QStringLiteral("a finite number");
}

} // namespace pelago
