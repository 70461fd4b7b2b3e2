#pragma once

#include <QtGlobal>

// One 4-byte word of a recorded page: the tag byte (channel code in the high nibble, in a record's
// first word the seconds since the previous record in the low nibble) and a 24-bit value.
namespace pelago::sim::record_word {

constexpr quint8 kPressureFloat = 0x10;    // IEEE single of kPa / 100, top three bytes
constexpr quint8 kConductivity = 0x20;     // mS/cm × 100,000
constexpr quint8 kTemperatureFloat = 0x40; // IEEE single of °C, top three bytes
constexpr quint8 kTemperaturePositive = 0x50;
constexpr quint8 kTemperatureNegative = 0x60;
constexpr quint8 kPressureInteger = 0x70; // kPa × 1,000
constexpr quint8 kTimeJump = 0xF0;        // seconds added to the running time

quint32 make(quint8 tag, quint32 value24);
// The three most significant bytes of the single; the reader appends a zero byte.
quint32 floatWord(quint8 tag, float value);
quint32 pressureFloat(double kPa);
quint32 temperatureFloat(double celsius);
// Tag 0x50 or 0x60 by sign, magnitude × 100,000.
quint32 temperatureFixed(double celsius);
quint32 conductivity(double mSPerCm);
quint32 timeJump(quint32 seconds);

// The kPa a 0x10 word reads back as (its single keeps 16 bits of mantissa).
double pressureFloatValue(quint32 word);

quint8 tagOf(quint32 word);
quint32 withDelta(quint32 word, int seconds);

} // namespace pelago::sim::record_word
