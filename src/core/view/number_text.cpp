/*
 * Writes numbers as decimal text into the caller's buffer and returns the position after the last
 * character, without a terminating null. A double is scaled by a power of ten and rounded to an
 * integer, which then shares the digit writing with integers that come already scaled; NAN,
 * infinity and values too large for that go another way. The functions with run-time decimals pick
 * one of nine instances, for 0 to 8 decimals.
 */
#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace pelago::number_text {

namespace {

using detail::fixedDigits;
using detail::kPowersOfTen;
// Beyond this the scaled value no longer fits the integer path exactly.
constexpr double kIntegerPathLimit = 9.0e15;

// Takes four digits per round to save divisions: 12345 becomes 1 with a count of 5. Zero counts as
// one digit.
int digitCount(quint64 value) {
    int count = 1;
    for (;;) {
        if (value < 10) return count;
        if (value < 100) return count + 1;
        if (value < 1000) return count + 2;
        if (value < 10000) return count + 3;
        value /= 10000;
        count += 4;
    }
}

// Puts the digits of `value` right before `end`, two at a time.
template <typename Unsigned> void digitsBefore(char* end, Unsigned value) {
    // 12345 puts down 45, then 23, and leaves 1 for the last step; 0 skips the loop and gives "0".
    while (value >= 100) {
        const Unsigned rest = value / 100;
        std::memcpy(end -= 2, kDigitPairs + (value - rest * 100) * 2, 2);
        value = rest;
    }
    if (value >= 10)
        std::memcpy(end - 2, kDigitPairs + value * 2, 2);
    else
        end[-1] = char('0' + value);
}

// The digits are filled in from the right, so their count must be known first. Values that fit 32
// bits take the narrower, cheaper division.
char* writeUnsigned(char* out, quint64 value) {
    const int count = digitCount(value);
    if (value <= 0xFFFFFFFFu)
        digitsBefore(out + count, quint32(value));
    else
        digitsBefore(out + count, value);
    return out + count;
}

// The whole part, a point and `Decimals` digits of magnitude / 10^Decimals; the constant divisor
// lets the compiler replace the division by a multiplication.
template <int Decimals> char* writeMagnitude(char* out, quint64 magnitude) {
    if constexpr (Decimals == 0) {
        return writeUnsigned(out, magnitude);
    } else {
        if (magnitude < detail::kSmallMagnitudeLimit<Decimals>)
            return detail::writeSmallMagnitude<Decimals>(out, quint32(magnitude));
        constexpr quint64 unit = kPowersOfTen[Decimals];
        // With 3 decimals, 12045 gives a whole part of 12 and a rest of 45, which must fill three
        // places: "12.045".
        const quint64 whole = magnitude / unit;
        out = writeUnsigned(out, whole);
        *out++ = '.';
        fixedDigits<Decimals>(out, quint32(magnitude - whole * unit));
        return out + Decimals;
    }
}

char* copy(char* out, const char* text) {
    while (*text)
        *out++ = *text++;
    return out;
}

} // namespace

char* writeInteger(char* out, qint64 value) {
    if (value < 0) {
        *out++ = '-';
        // Negating in unsigned arithmetic also works for the lowest qint64, whose magnitude does
        // not fit the signed type.
        return writeUnsigned(out, quint64(0) - quint64(value));
    }
    return writeUnsigned(out, quint64(value));
}

namespace detail {

template <int Decimals> char* writeScaledAny(char* out, qint64 scaled) {
    if (scaled < 0) *out++ = '-';
    const quint64 magnitude = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
    return writeMagnitude<Decimals>(out, magnitude);
}

template <int Decimals> char* writeFixedAny(char* out, double value) {
    const double scaled = value * double(kPowersOfTen[Decimals]);
    const double magnitude = std::fabs(scaled);
    if (magnitude < kIntegerPathLimit) { // false for NAN and INF too
        // Half away from zero, as llround, without the library call.
        // Below the limit the signed conversion is exact and cheaper than the unsigned one.
        qint64 rounded = qint64(magnitude + 0.5);
        // Adding 0.5 can itself round up: 0.49999999999999994 + 0.5 gives 1.0, more than 0.5 away
        // from the magnitude, so the result goes back to 0. Odd values from 2^52 up are put right
        // the same way.
        if (double(rounded) - magnitude > 0.5) --rounded;
        // The sign waits for the rounding, so -0.0004 with 3 decimals gives "0.000" and not
        // "-0.000".
        if (scaled < 0 && rounded != 0) *out++ = '-';
        return writeMagnitude<Decimals>(out, quint64(rounded));
    }
    if (std::isnan(value)) return copy(out, "NAN");
    if (std::isinf(value)) return copy(out, value < 0 ? "-INF" : "INF");
    return std::to_chars(out, out + kMaxFixedChars, value, std::chars_format::fixed, Decimals).ptr;
}

#define PELAGO_NUMBER_TEXT_DECIMALS(D)                                                                       \
    template char* writeScaledAny<D>(char*, qint64);                                                         \
    template char* writeFixedAny<D>(char*, double);
// The template bodies are in this file, so other units link to these instances; the list must
// cover 0 to 8, the range dispatch uses.
PELAGO_NUMBER_TEXT_DECIMALS(0)
PELAGO_NUMBER_TEXT_DECIMALS(1)
PELAGO_NUMBER_TEXT_DECIMALS(2)
PELAGO_NUMBER_TEXT_DECIMALS(3)
PELAGO_NUMBER_TEXT_DECIMALS(4)
PELAGO_NUMBER_TEXT_DECIMALS(5)
PELAGO_NUMBER_TEXT_DECIMALS(6)
PELAGO_NUMBER_TEXT_DECIMALS(7)
PELAGO_NUMBER_TEXT_DECIMALS(8)
#undef PELAGO_NUMBER_TEXT_DECIMALS

} // namespace detail

namespace {

// Calls writer<D>(out, value) for the run-time `decimals`, clamped to 0..8.
template <typename Value, char* (*... Writers)(char*, Value)>
char* dispatch(char* out, Value value, int decimals) {
    constexpr char* (*table[])(char*, Value) = {Writers...};
    // The index is the number of decimals, so the writers must be listed in order from 0; -1 picks
    // the one for 0, and 9 the one for 8.
    return table[qBound(0, decimals, 8)](out, value);
}

} // namespace

char* writeScaled(char* out, qint64 scaled, int decimals) {
    return dispatch<qint64, writeScaled<0>, writeScaled<1>, writeScaled<2>, writeScaled<3>, writeScaled<4>,
                    writeScaled<5>, writeScaled<6>, writeScaled<7>, writeScaled<8>>(out, scaled, decimals);
}

char* writeFixed(char* out, double value, int decimals) {
    return dispatch<double, writeFixed<0>, writeFixed<1>, writeFixed<2>, writeFixed<3>, writeFixed<4>,
                    writeFixed<5>, writeFixed<6>, writeFixed<7>, writeFixed<8>>(out, value, decimals);
}

QString fixedText(double value, int decimals) {
    char buffer[kMaxFixedChars];
    const char* end = writeFixed(buffer, value, decimals);
    // The buffer has no terminating null, so the length is passed along.
    return QString::fromLatin1(buffer, end - buffer);
}

} // namespace pelago::number_text
