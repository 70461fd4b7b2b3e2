/*
 * Turns doubles into the number texts of the result files. appendReal leaves the rounding to
 * std::to_chars, then lays out the digits and exponent itself in plain or exponent form; realText
 * wraps it for callers that want a new string. appendFixed keeps a set number of decimals instead.
 * Both append functions only add to the caller's buffer, so a line can be built piece by piece.
 */
#include "real_format.h"

#include <charconv>
#include <cmath>

namespace pelago {

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kSmallestFixedExponent = -5; // 0.00001 is still written in fixed form

} // namespace

void appendReal(QByteArray& out, double value) {
    // Also true for -0.0, which therefore comes out without a sign.
    if (value == 0.0) {
        out += '0';
        return;
    }
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "INF" : "-INF";
        return;
    }
    // d.dddddddddddddde±x: the value correctly rounded to 15 significant digits.
    char buffer[48];
    const auto converted = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                         kSignificantDigits - 1);
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative) ++p;
    char digits[kSignificantDigits];
    int count = 0;
    for (; p < converted.ptr && *p != 'e'; ++p)
        if (*p != '.') digits[count++] = *p;
    // to_chars writes no terminating zero: the exponent is read from its own characters only.
    const char* exponentText = p + 1;
    if (*exponentText == '+') ++exponentText;
    int exponent = 0;
    std::from_chars(exponentText, converted.ptr, exponent);
    // Stops at one digit: 1000 keeps its 1, and the exponent 3 brings the zeros back below.
    while (count > 1 && digits[count - 1] == '0')
        --count;

    if (negative) out += '-';
    // The exponent belongs to the rounded digits: 999999999999999.9 rounds up to
    // 1.00000000000000e+15 and is written as 1E15.
    if (exponent < kSmallestFixedExponent || exponent >= kSignificantDigits) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits + 1, count - 1);
        }
        out += 'E';
        out += QByteArray::number(exponent);
    } else if (exponent >= 0) {
        // Digits due before the point: 1234.5 has digits 12345 and exponent 3, so four; 1500 has
        // digits 15 and is padded with two zeros.
        const int whole = exponent + 1;
        if (count <= whole) {
            out.append(digits, count);
            out.append(whole - count, '0');
        } else {
            out.append(digits, whole);
            out += '.';
            out.append(digits + whole, count - whole);
        }
    } else {
        out += "0.";
        // 0.00012 has exponent -4, so three zeros precede its digits 12.
        out.append(-exponent - 1, '0');
        out.append(digits, count);
    }
}

QByteArray realText(double value) {
    QByteArray text;
    appendReal(text, value);
    return text;
}

void appendFixed(QByteArray& out, double value, int decimals) {
    char buffer[400];
    const auto converted =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (converted.ec != std::errc()) {
        out += "0";
        return;
    }
    // With 4 decimals, -0.00001 arrives as -0.0000: seven characters, five of them zeros, which
    // leaves just the sign and the point.
    QByteArray text(buffer, converted.ptr - buffer);
    // A value that rounds to zero carries no sign.
    if (text.startsWith('-') && text.count('0') == text.size() - 1 - (decimals > 0 ? 1 : 0))
        text.remove(0, 1);
    out += text;
}

} // namespace pelago
