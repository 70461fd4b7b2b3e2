#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>

namespace pelago::number_text {

namespace {

constexpr quint64 kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
// Beyond this the scaled value no longer fits the integer path exactly.
constexpr double kIntegerPathLimit = 9.0e15;

int digitCount(quint64 value)
{
    int count = 1;
    for (;;) {
        if (value < 10)
            return count;
        if (value < 100)
            return count + 1;
        if (value < 1000)
            return count + 2;
        if (value < 10000)
            return count + 3;
        value /= 10000;
        count += 4;
    }
}

// Puts the digits of `value` right before `end`, two at a time.
template <typename Unsigned>
void digitsBefore(char* end, Unsigned value)
{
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

char* writeUnsigned(char* out, quint64 value)
{
    const int count = digitCount(value);
    if (value <= 0xFFFFFFFFu)
        digitsBefore(out + count, quint32(value));
    else
        digitsBefore(out + count, value);
    return out + count;
}

// Exactly `Count` digits of `value` (< 10^Count), leading zeros included.
template <int Count>
void fixedDigits(char* out, quint32 value)
{
    for (int at = Count - 2; at >= 0; at -= 2) {
        std::memcpy(out + at, kDigitPairs + (value % 100) * 2, 2);
        value /= 100;
    }
    if constexpr (Count % 2 == 1)
        out[0] = char('0' + value);
}

// The whole part, a point and `Decimals` digits of magnitude / 10^Decimals; the constant divisor
// lets the compiler replace the division by a multiplication.
template <int Decimals>
char* writeMagnitude(char* out, quint64 magnitude)
{
    if constexpr (Decimals == 0) {
        return writeUnsigned(out, magnitude);
    } else {
        constexpr quint64 unit = kPowersOfTen[Decimals];
        const quint64 whole = magnitude / unit;
        if (whole < 10) { // the usual case: one or two whole digits
            *out++ = char('0' + whole);
        } else if (whole < 100) {
            std::memcpy(out, kDigitPairs + whole * 2, 2);
            out += 2;
        } else {
            out = writeUnsigned(out, whole);
        }
        *out++ = '.';
        fixedDigits<Decimals>(out, quint32(magnitude - whole * unit));
        return out + Decimals;
    }
}

char* writeMagnitude(char* out, quint64 magnitude, int decimals)
{
    switch (decimals) {
    case 0: return writeMagnitude<0>(out, magnitude);
    case 1: return writeMagnitude<1>(out, magnitude);
    case 2: return writeMagnitude<2>(out, magnitude);
    case 3: return writeMagnitude<3>(out, magnitude);
    case 4: return writeMagnitude<4>(out, magnitude);
    case 5: return writeMagnitude<5>(out, magnitude);
    case 6: return writeMagnitude<6>(out, magnitude);
    case 7: return writeMagnitude<7>(out, magnitude);
    default: return writeMagnitude<8>(out, magnitude);
    }
}

char* copy(char* out, const char* text)
{
    while (*text)
        *out++ = *text++;
    return out;
}

} // namespace

char* writeInteger(char* out, qint64 value)
{
    if (value < 0) {
        *out++ = '-';
        return writeUnsigned(out, quint64(0) - quint64(value));
    }
    return writeUnsigned(out, quint64(value));
}

char* writeScaled(char* out, qint64 scaled, int decimals)
{
    if (scaled < 0)
        *out++ = '-';
    const quint64 magnitude = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
    return writeMagnitude(out, magnitude, qBound(0, decimals, 8));
}

char* writeFixed(char* out, double value, int decimals)
{
    decimals = qBound(0, decimals, 8);
    if (std::isnan(value))
        return copy(out, "NAN");
    if (std::isinf(value))
        return copy(out, value < 0 ? "-INF" : "INF");
    const double scaled = value * double(kPowersOfTen[decimals]);
    const double magnitude = std::fabs(scaled);
    if (magnitude < kIntegerPathLimit) {
        // Half away from zero, as llround, without the library call.
        quint64 rounded = quint64(magnitude + 0.5);
        if (double(rounded) - magnitude > 0.5)
            --rounded;
        if (scaled < 0 && rounded != 0)
            *out++ = '-';
        return writeMagnitude(out, rounded, decimals);
    }
    return std::to_chars(out, out + kMaxFixedChars, value, std::chars_format::fixed, decimals).ptr;
}

QString fixedText(double value, int decimals)
{
    char buffer[kMaxFixedChars];
    const char* end = writeFixed(buffer, value, decimals);
    return QString::fromLatin1(buffer, end - buffer);
}

} // namespace pelago::number_text
