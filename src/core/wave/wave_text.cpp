/*
 * Cuts the time and pressure fields out of a comma-separated data line and turns field texts into
 * numbers. The field functions return views into the caller's line, so nothing is copied and the
 * line's bytes must outlive the result. The parsers trim blanks first and write their output only
 * on success. Time stamps become a count of seconds, which lets a difference between two of them
 * be a plain subtraction.
 */
#include "wave_text.h"

#include <charconv>
#include <cstdlib>

namespace pelago::wave_text {

namespace {

// The last index tried is opening + 50, so a field may hold at most 49 characters; a comma further
// on counts as missing and gives -1.
qsizetype commaWithin(QByteArrayView line, qsizetype opening) {
    const qsizetype end = std::min(line.size(), opening + 1 + kFieldSearch);
    for (qsizetype i = opening + 1; i < end; ++i)
        if (line[i] == ',') return i;
    return -1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.sliced(b, e - b);
}

// Reads up to `maxDigits` decimal digits at `pos`; false when there is none.
bool readNumber(QByteArrayView text, qsizetype* pos, int maxDigits, int* value) {
    // The digit limit also keeps v small: the callers here ask for at most 4 digits, so it cannot
    // overflow. Further digits stay unread at `pos` for the caller to refuse.
    int digits = 0;
    int v = 0;
    while (*pos < text.size() && isDigit(text[*pos]) && digits < maxDigits) {
        v = v * 10 + (text[*pos] - '0');
        ++*pos;
        ++digits;
    }
    *value = v;
    return digits > 0;
}

// Moves `pos` only on a match, so a caller can probe for an optional separator and go on from the
// same place.
bool expect(QByteArrayView text, qsizetype* pos, char c) {
    if (*pos >= text.size() || text[*pos] != c) return false;
    ++*pos;
    return true;
}

bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// `m` must be 1 to 12, as it indexes the table; parseTimeStamp checks the month before its call.
int daysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

// Days since 0001-01-01 of a proleptic Gregorian date.
qint64 dayNumber(int y, int m, int d) {
    const qint64 yy = y - 1;
    // Whole years before y, plus their leap days. For 2024-03-01, yy is 2023: 738395 + 505 - 20 +
    // 5 = 738885, then 60 days for January and February give 738945.
    qint64 days = yy * 365 + yy / 4 - yy / 100 + yy / 400;
    for (int i = 1; i < m; ++i)
        days += daysInMonth(y, i);
    return days + d - 1;
}

} // namespace

QByteArrayView timeField(QByteArrayView line) {
    const qsizetype first = line.indexOf(',');
    if (first < 0) return {};
    const qsizetype second = commaWithin(line, first);
    if (second < 0) return {};
    return line.sliced(first + 1, second - first - 1);
}

QByteArrayView pressureField(QByteArrayView line) {
    const qsizetype first = line.indexOf(',');
    if (first < 0) return {};
    const qsizetype second = commaWithin(line, first);
    if (second < 0) return {};
    const qsizetype third = commaWithin(line, second);
    if (third < 0) return {};
    return line.sliced(second + 1, third - second - 1);
}

bool parseTimeStamp(QByteArrayView text, qint64* seconds) {
    text = trimmed(text);
    qsizetype pos = 0;
    int year = 0, month = 0, day = 0;
    if (!readNumber(text, &pos, 4, &year) || !expect(text, &pos, '-') || !readNumber(text, &pos, 2, &month) ||
        !expect(text, &pos, '-') || !readNumber(text, &pos, 2, &day))
        return false;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
    int hour = 0, minute = 0, second = 0;
    if (pos < text.size()) {
        // A third day digit ends up here and is refused, since only a blank may follow the date.
        if (!isBlank(text[pos])) return false;
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        if (!readNumber(text, &pos, 2, &hour)) return false;
        if (expect(text, &pos, ':')) {
            if (!readNumber(text, &pos, 2, &minute)) return false;
            // Seconds may be left out, but a second colon must have digits after it: "7:30" passes
            // and "7:30:" fails.
            if (expect(text, &pos, ':') && !readNumber(text, &pos, 2, &second)) return false;
        } else {
            return false; // an hour alone is not a time
        }
        if (pos != text.size() || hour > 23 || minute > 59 || second > 59) return false;
    }
    *seconds = ((dayNumber(year, month, day) * 24 + hour) * 60 + minute) * 60 + second;
    return true;
}

qint64 secondsBetween(QByteArrayView a, QByteArrayView b) {
    if (a.size() < 5 || b.size() < 5) return -1;
    qint64 sa = 0, sb = 0;
    if (!parseTimeStamp(a, &sa) || !parseTimeStamp(b, &sb)) return -1;
    // The larger minus the smaller, so the order of the arguments does not matter and -1 cannot be
    // a real difference.
    return sa > sb ? sa - sb : sb - sa;
}

bool parseReal(QByteArrayView text, double* value) {
    text = trimmed(text);
    // std::from_chars takes a minus but no plus, so the plus is removed here.
    if (text.startsWith('+')) text = text.sliced(1);
    if (text.isEmpty()) return false;
    // Only digits, a point and a sign start a number: no "inf", "nan" or hexadecimal forms.
    const qsizetype lead = text[0] == '-' ? 1 : 0;
    if (lead >= text.size() || !(isDigit(text[lead]) || text[lead] == '.')) return false;
    double v = 0;
    const auto parsed =
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // The number must use up the whole text: "12.5x" fails at the x, and a value out of double's
    // range fails through `ec`.
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return false;
    *value = v;
    return true;
}

} // namespace pelago::wave_text
