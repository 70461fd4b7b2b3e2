#pragma once

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>

// Fixed-decimal number texts ("0.000" style formats) written straight into a character buffer, so
// that tens of millions of CSV lines need no allocation. Halves round away from zero, as the
// decimal formats of the logger's tools do, and a value that rounds to zero has no minus sign.
namespace pelago::number_text {

// The longest text writeFixed produces (a double near its maximum, in fixed notation). Every
// writer below needs this much room at `out`, however short its text: it stores whole words and
// may leave bytes after the end of its text.
constexpr int kMaxFixedChars = 330;

// Writes `value` with `decimals` digits after the point; non-finite values give "NAN", "INF", "-INF".
char* writeFixed(char* out, double value, int decimals);
// Writes scaled / 10^decimals exactly (an integer count of the last decimal's unit).
char* writeScaled(char* out, qint64 scaled, int decimals);
char* writeInteger(char* out, qint64 value);

QString fixedText(double value, int decimals);

// "00" "01" … "99" back to back.
inline constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes 0..99 as two digits.
inline char* writeTwoDigits(char* out, int value) {
    out[0] = kDigitPairs[value * 2];
    out[1] = kDigitPairs[value * 2 + 1];
    return out + 2;
}

namespace detail {

inline constexpr quint64 kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// "000" … "999" with, in a fourth byte, how many of the three digits are left without leading
// zeros (at least one): whole four-byte entries are copied, the fourth byte overwritten after.
struct DigitTriples {
    char entries[1000][4];
    constexpr DigitTriples() : entries() {
        for (int v = 0; v < 1000; ++v) {
            entries[v][0] = char('0' + v / 100);
            entries[v][1] = char('0' + v / 10 % 10);
            entries[v][2] = char('0' + v % 10);
            entries[v][3] = char(v >= 100 ? 3 : v >= 10 ? 2 : 1);
        }
    }
};
inline constexpr DigitTriples kDigitTriples;

// Exactly `Count` digits of `value` (< 10^Count), leading zeros included; may write one byte more.
template <int Count> void fixedDigits(char* out, quint32 value) {
    if constexpr (Count > 3) {
        fixedDigits<Count - 3>(out, value / 1000);
        std::memcpy(out + Count - 3, kDigitTriples.entries[value % 1000], 4);
    } else if constexpr (Count == 3) {
        std::memcpy(out, kDigitTriples.entries[value], 4);
    } else if constexpr (Count == 2) {
        std::memcpy(out, kDigitPairs + value * 2, 2);
    } else if constexpr (Count == 1) {
        *out = char('0' + value);
    }
}

// Magnitudes below this (units of the last decimal) have at most three whole digits and fit 32 bits.
template <int Decimals>
inline constexpr quint64 kSmallMagnitudeLimit = std::min<quint64>(1000 * kPowersOfTen[Decimals], quint64(1)
                                                                                                     << 32);

// The whole part, a point and `Decimals` (1..8) digits of magnitude / 10^Decimals, for magnitudes
// below kSmallMagnitudeLimit: the usual case, written inline.
template <int Decimals> char* writeSmallMagnitude(char* out, quint32 magnitude) {
    constexpr quint32 unit = quint32(kPowersOfTen[Decimals]);
    const quint32 whole = magnitude / unit;
    const char* digits = kDigitTriples.entries[whole];
    const int count = digits[3];
    // Bytes past the entry belong to the next one (999, the last, starts at its first byte).
    std::memcpy(out, digits + 3 - count, 4);
    out += count;
    *out++ = '.';
    fixedDigits<Decimals>(out, magnitude - whole * unit);
    return out + Decimals;
}

// Any value: the general path, out of line.
template <int Decimals> char* writeFixedAny(char* out, double value);
template <int Decimals> char* writeScaledAny(char* out, qint64 scaled);

} // namespace detail

// writeFixed and writeScaled for decimals known at compile time (0..8), without the dispatch on
// them; the usual values are written inline.
template <int Decimals> inline char* writeFixed(char* out, double value) {
    if constexpr (Decimals > 0) {
        const double scaled = value * double(detail::kPowersOfTen[Decimals]);
        const double magnitude = std::fabs(scaled);
        // One unit of margin: rounding up stays below the limit. False for NAN and INF too.
        if (magnitude < double(detail::kSmallMagnitudeLimit<Decimals> - 1)) {
            // Half away from zero, as llround, without the library call.
            qint64 rounded = qint64(magnitude + 0.5);
            if (double(rounded) - magnitude > 0.5) --rounded;
            if (scaled < 0 && rounded != 0) *out++ = '-';
            return detail::writeSmallMagnitude<Decimals>(out, quint32(rounded));
        }
    }
    return detail::writeFixedAny<Decimals>(out, value);
}

template <int Decimals> inline char* writeScaled(char* out, qint64 scaled) {
    if constexpr (Decimals > 0) {
        const quint64 magnitude = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
        if (magnitude < detail::kSmallMagnitudeLimit<Decimals>) {
            if (scaled < 0) *out++ = '-';
            return detail::writeSmallMagnitude<Decimals>(out, quint32(magnitude));
        }
    }
    return detail::writeScaledAny<Decimals>(out, scaled);
}

} // namespace pelago::number_text
