#include "number_text.h"

#include <charconv>
#include <cmath>

namespace pelago::number_text {

namespace {

constexpr qint64 kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
// Beyond this the scaled value no longer fits the integer path exactly.
constexpr double kIntegerPathLimit = 9.0e15;

char* writeUnsigned(char* out, quint64 value)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        *out++ = digits[--n];
    return out;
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
    if (decimals <= 0)
        return writeUnsigned(out, magnitude);
    const quint64 unit = quint64(kPowersOfTen[decimals]);
    out = writeUnsigned(out, magnitude / unit);
    *out++ = '.';
    quint64 fraction = magnitude % unit;
    for (int i = decimals - 1; i >= 0; --i) {
        out[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    return out + decimals;
}

char* writeFixed(char* out, double value, int decimals)
{
    decimals = qBound(0, decimals, 8);
    if (std::isnan(value))
        return copy(out, "NAN");
    if (std::isinf(value))
        return copy(out, value < 0 ? "-INF" : "INF");
    const double scaled = value * double(kPowersOfTen[decimals]);
    if (std::fabs(scaled) < kIntegerPathLimit)
        return writeScaled(out, std::llround(scaled), decimals);
    return std::to_chars(out, out + kMaxFixedChars, value, std::chars_format::fixed, decimals).ptr;
}

QString fixedText(double value, int decimals)
{
    char buffer[kMaxFixedChars];
    const char* end = writeFixed(buffer, value, decimals);
    return QString::fromLatin1(buffer, end - buffer);
}

} // namespace pelago::number_text
