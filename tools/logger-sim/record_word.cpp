/*
 * Packs measured values into 4-byte record words, tag in the top byte and 24 bits of value below,
 * and takes them apart again. Each channel function scales or truncates its value and passes it
 * through make().
 */
#include "record_word.h"

#include <bit>
#include <cmath>

namespace pelago::sim::record_word {

namespace {
// The sign is lost here; temperatureFixed() keeps it in the tag. Large magnitudes saturate rather
// than wrap: with a factor of 100,000 the limit is 167.77215.
quint32 scaled24(double value, double factor) {
    const double v = std::llround(std::fabs(value) * factor);
    return static_cast<quint32>(std::min(v, double(0xFFFFFF)));
}
} // namespace

quint32 make(quint8 tag, quint32 value24) {
    return (quint32(tag) << 24) | (value24 & 0xFFFFFF);
}

quint32 floatWord(quint8 tag, float value) {
    return make(tag, std::bit_cast<quint32>(value) >> 8);
}

quint32 pressureFloat(double kPa) {
    return floatWord(kPressureFloat, static_cast<float>(kPa / 100.0));
}

quint32 temperatureFloat(double celsius) {
    return floatWord(kTemperatureFloat, static_cast<float>(celsius));
}

quint32 temperatureFixed(double celsius) {
    return make(celsius < 0 ? kTemperatureNegative : kTemperaturePositive, scaled24(celsius, 100000.0));
}

quint32 conductivity(double mSPerCm) {
    return make(kConductivity, scaled24(mSPerCm, 100000.0));
}

quint32 timeJump(quint32 seconds) {
    return make(kTimeJump, seconds);
}

double pressureFloatValue(quint32 word) {
    return double(std::bit_cast<float>((word & 0xFFFFFF) << 8)) * 100.0;
}

quint8 tagOf(quint32 word) {
    return static_cast<quint8>(word >> 24);
}

// Replaces only the tag's low nibble: tag 0x40 with 5 seconds becomes 0x45, while 16 seconds would
// wrap to 0.
quint32 withDelta(quint32 word, int seconds) {
    return (word & 0xF0FFFFFF) | (quint32(seconds & 0x0F) << 24);
}

} // namespace pelago::sim::record_word
