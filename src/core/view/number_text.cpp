#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>

namespace pelago::number_text {

namespace {

constexpr qint64 kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
// Beyond this the scaled value no longer fits the integer path exactly.
constexpr double kIntegerPathLimit = 9.0e15;

constexpr char kDigitPairs[201] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                  "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                  "8081828384858687888990919293949596979899";

// Puts the digits of `value` before `end`, two at a time; returns where they begin.
template <typename Unsigned>
char* digitsBefore(char* end, Unsigned value)
{
    while (value >= 100) {
        const Unsigned rest = value / 100;
        const unsigned pair = unsigned(value - rest * 100) * 2;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
        value = rest;
    }
    if (value >= 10) {
        *--end = kDigitPairs[value * 2 + 1];
        *--end = kDigitPairs[value * 2];
    } else {
        *--end = char('0' + value);
    }
    return end;
}

// Writes `value` with at least `minDigits` digits (leading zeros), a "." before the last
// `decimals` of them when decimals > 0.
char* writeDigits(char* out, quint64 value, int minDigits, int decimals)
{
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = value <= 0xFFFFFFFFu ? digitsBefore(end, quint32(value)) : digitsBefore(end, value);
    while (end - p < minDigits)
        *--p = '0';
    const char* wholeEnd = end - decimals;
    while (p < wholeEnd)
        *out++ = *p++;
    if (decimals > 0) {
        *out++ = '.';
        while (p < end)
            *out++ = *p++;
    }
    return out;
}

char* writeUnsigned(char* out, quint64 value)
{
    return writeDigits(out, value, 1, 0);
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
    decimals = std::max(decimals, 0);
    return writeDigits(out, magnitude, decimals + 1, decimals);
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
        qint64 rounded = qint64(magnitude + 0.5);
        if (double(rounded) - magnitude > 0.5)
            --rounded;
        return writeScaled(out, scaled < 0 ? -rounded : rounded, decimals);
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
