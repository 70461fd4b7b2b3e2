#pragma once

#include "common/civil_days.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdlib>
#include <cstring>

namespace pelago {

// One record line of a data CSV read back for charts: the record time and the numbers of the value
// columns (table columns 2..10: the channel values, depth, the seawater quantities and the internal
// value). Written for speed, as a whole file's lines go through it: no allocation, no locale.
//
// Series files derived from a recording (the tide series "time,observed,…") have no record number:
// their time is the first field and the values follow it. `timeField` says which layout is read.
struct CsvRecordLine {
    static constexpr int kFirstValueColumn = 2;
    static constexpr int kValueColumns = 9;
    static constexpr int kExactDigits = 15;

    // The field of the time in a file with this header line: 0 when its first title is "time".
    static int timeFieldOf(const QByteArray& header) {
        return header.startsWith("time,") || header == "time" ? 0 : 1;
    }
    static int timeFieldOf(const QString& header) { return timeFieldOf(header.toUtf8()); }
    // The field of the first value column.
    int firstValueField() const { return timeField + 1; }

    int timeField = 1;

    qint64 timeSeconds = 0; // the record time counted as if it were UTC
    bool hasTime = false;
    std::array<double, kValueColumns> values{};
    quint16 present = 0; // bit c: values[c] holds a number

    bool has(int c) const { return present & (1u << c); }

    // Reads the line [begin, end) (its line end may be included). A field that is no plain decimal
    // number counts as absent; so does a line without a time.
    void parse(const char* begin, const char* end) {
        present = 0;
        hasTime = false;
        while (end > begin && (end[-1] == '\n' || end[-1] == '\r'))
            --end;
        const char* p = begin;
        int field = 0;
        const int first = firstValueField();
        while (p <= end && field < first + kValueColumns) {
            const char* comma = static_cast<const char*>(std::memchr(p, ',', size_t(end - p)));
            const char* fieldEnd = comma ? comma : end;
            if (field == timeField) {
                hasTime = parseTime(p, fieldEnd, timeSeconds);
            } else if (field >= first) {
                const int c = field - first;
                if (parseNumber(p, fieldEnd, values[size_t(c)])) present |= quint16(1u << c);
            }
            if (!comma) break;
            p = comma + 1;
            ++field;
        }
    }

    // "yyyy-mm-dd hh:mm:ss" as seconds since 1970-01-01 00:00:00.
    static bool parseTime(const char* p, const char* end, qint64& seconds) {
        if (end - p != 19 || p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' || p[16] != ':')
            return false;
        int parts[6];
        static constexpr int kAt[6] = {0, 5, 8, 11, 14, 17};
        static constexpr int kDigits[6] = {4, 2, 2, 2, 2, 2};
        for (int i = 0; i < 6; ++i) {
            int v = 0;
            for (int d = 0; d < kDigits[i]; ++d) {
                const unsigned digit = unsigned(p[kAt[i] + d] - '0');
                if (digit > 9) return false;
                v = v * 10 + int(digit);
            }
            parts[i] = v;
        }
        seconds =
            daysFromCivil(parts[0], parts[1], parts[2]) * 86400 + parts[3] * 3600 + parts[4] * 60 + parts[5];
        return true;
    }

    // A decimal number "-12.345"; the result is the correctly rounded double, as strtod gives.
    static bool parseNumber(const char* p, const char* end, double& value) {
        const char* const text = p;
        bool negative = false;
        if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
        quint64 mantissa = 0;
        int digits = 0, decimals = 0;
        bool point = false;
        for (; p < end; ++p) {
            if (*p == '.' && !point) {
                point = true;
                continue;
            }
            const unsigned digit = unsigned(*p - '0');
            if (digit > 9) return false;
            if (digits == kExactDigits) return parseLong(text, end, value);
            mantissa = mantissa * 10 + digit;
            ++digits;
            decimals += point;
        }
        if (digits == 0) return false;
        static constexpr double kPowers[kExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        // Both operands are exact doubles (below 2^53, powers of ten up to 1e22), so the one division
        // rounds correctly.
        value = double(mantissa) / kPowers[decimals];
        if (negative) value = -value;
        return true;
    }

    // More digits than a double holds exactly: the library's conversion (rare in a data CSV).
    static bool parseLong(const char* p, const char* end, double& value) {
        char copy[64];
        if (end - p >= qsizetype(sizeof copy)) return false;
        std::memcpy(copy, p, size_t(end - p));
        copy[end - p] = 0;
        value = std::strtod(copy, nullptr);
        return true;
    }
};

} // namespace pelago
