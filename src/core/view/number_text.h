#pragma once

#include <QString>
#include <QtGlobal>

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
// The same for decimals known at compile time (0..8), without the dispatch on them.
template <int Decimals>
char* writeFixed(char* out, double value);
template <int Decimals>
char* writeScaled(char* out, qint64 scaled);
char* writeInteger(char* out, qint64 value);

QString fixedText(double value, int decimals);

// "00" "01" … "99" back to back.
inline constexpr char kDigitPairs[201] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                         "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                         "8081828384858687888990919293949596979899";

// Writes 0..99 as two digits.
inline char* writeTwoDigits(char* out, int value)
{
    out[0] = kDigitPairs[value * 2];
    out[1] = kDigitPairs[value * 2 + 1];
    return out + 2;
}

} // namespace pelago::number_text
