/*
 * Turns records into CSV text, keeping the last number and time as characters and changing only
 * what differs. The header's inline code steps a last digit that is not 9; the setters here take
 * over when a digit carries or the value jumps. A line is made by beginLine, the values and
 * endLine in that order, with the field count passed along so that endLine can place depth.
 */
#include "data_line_format.h"

#include "number_text.h"
#include "record_tag.h"

#include <algorithm>
#include <cstring>

namespace pelago {

namespace {

constexpr qint64 kSecondsPerDay = 86400;
// Days from 1970-01-01 to 2000-01-01.
constexpr qint64 kDaysTo2000 = 10957;
constexpr char kSeparator = ',';

// The proleptic Gregorian date of a day number counted from 1970-01-01.
void civilFromDays(qint64 z, qint64& year, int& month, int& day) {
    // Counts from 0000-03-01, which makes a leap day the last day of its year. For 2000-01-01,
    // 10957 becomes 730425: era 4, doe 146037, yoe 399, doy 306, mp 10, hence day 1, month 1, year
    // 399 + 1600 + 1.
    z += 719468;
    // Rounds down for negative z as well, which keeps doe within 0..146096.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

char* twoDigits(char* out, int value) {
    return number_text::writeTwoDigits(out, value);
}

} // namespace

// Room is not checked: the caller provides kMaxBeginBytes, kMaxValueBytes for each value and
// kMaxEndBytes.
char* DataLineFormat::writeRecord(char* out, const DataRecord& record) {
    out = beginLine(out, record.number, record.timeSeconds);
    int fields = kLeadingFields;
    for (const DataValue& value : record.values)
        out = addValue(out, value.tag, value.raw, value.value, fields);
    return endLine(out, fields, record, record.timeSeconds);
}

char* DataLineFormat::addValue(char* out, quint8 tag, quint32 raw, double value, int& fields) {
    // An internal value leaves both out and fields as they were.
    record_tag::visitTableChannel(
        tag, [&]<quint8 Channel>() { out = addValue<Channel>(out, raw, value, fields); });
    return out;
}

char* DataLineFormat::writeNoRecordLine(char* out, qint64 firstPageTime) {
    *out++ = '0';
    *out++ = kSeparator;
    out = writeTime(out, firstPageTime);
    int fields = kLeadingFields;
    // Adds five commas, but separatorsUpTo copies its whole row of them, so the buffer needs room
    // beyond the finished line.
    out = separatorsUpTo(out, fields, kMinimumFields);
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

void DataLineFormat::setNumberText(qint64 number) {
    // lastNumber_ is still the previous number here, as writeNumber updates it afterwards. The
    // test for above 0 keeps the step away from the empty first text and from negative ones.
    if (number == lastNumber_ + 1 && number > 0) { // carry over the trailing nines
        int at = numberLength_ - 1;
        while (at >= 0 && numberText_[at] == '9')
            numberText_[at--] = '0';
        if (at >= 0) {
            ++numberText_[at];
        } else { // 99…9 + 1
            // 999 has become 000 by now; shifted right by its old length and given a leading 1, it
            // reads 1000.
            std::memmove(numberText_ + 1, numberText_, size_t(numberLength_++));
            numberText_[0] = '1';
        }
    } else {
        numberLength_ = int(number_text::writeInteger(numberText_, number) - numberText_);
    }
}

void DataLineFormat::setTimeText(qint64 seconds) {
    // Rounds down before 2000 too: -1 gives day -1 and second 86399, so 23:59:59 on 1999-12-31.
    const qint64 day =
        seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
    const int secondOfDay = int(seconds - day * kSecondsPerDay);
    char* p = timeText_;
    if (day != lastDay_) {
        qint64 year;
        int month, dayOfMonth;
        civilFromDays(day + kDaysTo2000, year, month, dayOfMonth);
        // The year must fill exactly four characters, because the clock part has a fixed place in
        // timeText_.
        const int y = int(std::clamp<qint64>(year, 0, 9999));
        p = twoDigits(p, y / 100);
        p = twoDigits(p, y % 100);
        *p++ = '-';
        p = twoDigits(p, month);
        *p++ = '-';
        p = twoDigits(p, dayOfMonth);
        *p = ' ';
        lastDay_ = day;
    }
    // The clock part starts here whether or not the date was rewritten.
    p = timeText_ + 11;
    p = twoDigits(p, secondOfDay / 3600);
    *p++ = ':';
    p = twoDigits(p, secondOfDay / 60 % 60);
    *p++ = ':';
    twoDigits(p, secondOfDay % 60);
}

} // namespace pelago
