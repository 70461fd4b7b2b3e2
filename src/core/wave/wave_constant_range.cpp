#include "wave_constant_range.h"

#include <cmath>

namespace pelago {

namespace {
bool mustBePositive(WaveConstant constant) {
    return constant == WaveConstant::Density || constant == WaveConstant::Gravity;
}
} // namespace

bool isUsableWaveConstant(WaveConstant constant, double value) {
    return std::isfinite(value) && (!mustBePositive(constant) || value > 0);
}

QString usableWaveConstantRange(WaveConstant constant) {
    return mustBePositive(constant) ? QStringLiteral("a finite number above 0")
                                    : QStringLiteral("a finite number");
}

} // namespace pelago
