/*
 * Reads delimited text into two parallel arrays, times and kPa, and tells whether a span of time
 * is covered by them. fromCsv takes the text line by line: it splits a line into fields, looks for
 * the first one that reads as a time and takes the pressure from the field after it. The first
 * line it cannot accept ends the whole read with a message naming that line. The constructor puts
 * the readings in time order, and both the gap scan in coverageProblem and the binary search in
 * locate depend on that order.
 */
#include "barometric_series.h"

#include "civil_days.h"
#include "logger_time.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pelago {

namespace {

constexpr qint64 kSecondsPerDay = 86400;
// Days from 1970-01-01 to 2000-01-01.
constexpr qint64 kDaysTo2000 = 10957;

// The result is a view into the caller's bytes, so it lives only as long as they do. Quotes need
// not pair up: fromCsv trims the whole line before splitting it, which can take the opening quote
// of the first field and the closing quote of the last.
QByteArrayView trimmed(QByteArrayView field) {
    while (!field.isEmpty() && (field.front() == ' ' || field.front() == '"' || field.front() == '\''))
        field = field.sliced(1);
    while (!field.isEmpty() &&
           (field.back() == ' ' || field.back() == '"' || field.back() == '\'' || field.back() == '\r'))
        field.chop(1);
    return field;
}

// Reads 1..maxDigits digits at `at`; false without any.
bool readNumber(QByteArrayView text, qsizetype& at, int maxDigits, int& value) {
    value = 0;
    int digits = 0;
    while (at < text.size() && digits < maxDigits && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at++] - '0');
        ++digits;
    }
    return digits > 0;
}

enum class TimeRead { No, Yes, Zoned };

// A date and time as seconds since 2000-01-01 00:00:00 of the same clock.
TimeRead readTime(QByteArrayView text, double& seconds) {
    // `seconds` is written only when the answer is Yes, so a caller must not use it after No or
    // Zoned.
    qsizetype at = 0;
    int year, month, day, hour, minute, second = 0;
    // The year needs exactly four digits, while month, day, hour, minute and second may have one
    // or two.
    if (!readNumber(text, at, 4, year) || at != 4 || at >= text.size()) return TimeRead::No;
    const char dateSeparator = text[at];
    if (dateSeparator != '-' && dateSeparator != '/') return TimeRead::No;
    ++at;
    if (!readNumber(text, at, 2, month) || at >= text.size() || text[at++] != dateSeparator ||
        !readNumber(text, at, 2, day) || at >= text.size() || (text[at] != ' ' && text[at] != 'T'))
        return TimeRead::No;
    ++at;
    if (!readNumber(text, at, 2, hour) || at >= text.size() || text[at++] != ':' ||
        !readNumber(text, at, 2, minute))
        return TimeRead::No;
    double fraction = 0;
    if (at < text.size() && text[at] == ':') {
        ++at;
        if (!readNumber(text, at, 2, second)) return TimeRead::No;
        if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
            ++at;
            // Each digit weighs a tenth of the one before: ".25" adds 2 * 0.1 and 5 * 0.01.
            double scale = 0.1;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                fraction += (text[at++] - '0') * scale;
                scale /= 10;
            }
        }
    }
    // Second 60 is let through for a leap second and counts as the first second of the next
    // minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return TimeRead::No;
    // Text left over after a valid time decides between two refusals: a zone mark gets its own
    // answer so that fromCsv can explain it, and anything else means the field is no time.
    if (at < text.size()) {
        const char c = text[at];
        return c == 'Z' || c == 'z' || c == '+' || c == '-' ? TimeRead::Zoned : TimeRead::No;
    }
    // 2000-01-02 00:01:30 is day 10958, so one day after the start: 86400 + 90 = 86490.
    seconds = double((daysFromCivil(year, month, day) - kDaysTo2000) * kSecondsPerDay + hour * 3600 +
                     minute * 60 + second) +
              fraction;
    return TimeRead::Yes;
}

bool readKPa(QByteArrayView text, double& value) {
    if (text.isEmpty()) return false;
    bool ok = false;
    value = text.toByteArray().toDouble(&ok);
    return ok && std::isfinite(value);
}

std::vector<QByteArrayView> fieldsOf(QByteArrayView line) {
    std::vector<QByteArrayView> fields;
    qsizetype from = 0;
    // The loop runs one step past the last character so that the final field is stored without a
    // separator behind it. Empty fields are kept: "a,,b" gives three.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ',' || line[i] == ';' || line[i] == '\t') {
            fields.push_back(trimmed(line.sliced(from, i - from)));
            from = i + 1;
        }
    }
    return fields;
}

QString hoursText(double seconds) {
    return QString::number(seconds / 3600.0, 'f', 1);
}

QString timeTextOf(double seconds) {
    // floor rounds towards the past also for times before 2000, where the cast alone would turn
    // -0.5 into 0.
    return timeText(qint64(std::floor(seconds)));
}

} // namespace

BarometricSeries::BarometricSeries(std::vector<double> times, std::vector<double> kPa, QString source)
    : source_(std::move(source)) {
    // Surplus entries of the longer vector are dropped.
    const std::size_t n = std::min(times.size(), kPa.size());
    // Sorting positions instead of the times themselves lets each pressure move with its time.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    if (!std::is_sorted(times.begin(), times.begin() + qsizetype(n)))
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });
    times_.reserve(n);
    values_.reserve(n);
    for (std::size_t i : order) {
        times_.push_back(times[i]);
        values_.push_back(kPa[i]);
    }
}

std::optional<BarometricSeries> BarometricSeries::fromCsv(QByteArrayView text, const QString& source,
                                                          QString* error) {
    std::vector<double> times, values;
    // One reading a minute for a year is about 26 bytes a line.
    times.reserve(std::size_t(text.size() / 24 + 1));
    values.reserve(times.capacity());
    // Returns nullopt itself, so a caller can fill the message and leave in one statement.
    const auto refuse = [&](qsizetype lineNumber, const QString& why) {
        if (error) *error = QStringLiteral("%1, line %2: %3").arg(source).arg(lineNumber).arg(why);
        return std::nullopt;
    };
    qsizetype lineNumber = 0;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0) end = text.size();
        const QByteArrayView line = trimmed(text.sliced(from, end - from));
        from = end + 1;
        // Blank lines and headers count too, so the number in a message matches the line in the
        // file.
        ++lineNumber;
        if (line.isEmpty()) continue;
        const std::vector<QByteArrayView> fields = fieldsOf(line);
        // fields.size() stands for "no time found".
        std::size_t timeField = fields.size();
        double seconds = 0;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const TimeRead read = readTime(fields[f], seconds);
            if (read == TimeRead::Zoned)
                return refuse(lineNumber, QStringLiteral("the time \"%1\" has a time zone; give the logger's "
                                                         "clock without one")
                                              .arg(QString::fromUtf8(fields[f])));
            if (read == TimeRead::Yes) {
                timeField = f;
                break;
            }
        }
        if (timeField == fields.size()) {
            if (times.empty()) continue; // a header
            return refuse(lineNumber, QStringLiteral("no time \"yyyy-MM-dd HH:mm:ss\""));
        }
        double kPa = 0;
        // Fields before the time and beyond the pressure are ignored: "7,2024-05-01
        // 12:00,101.3,15" gives 101.3.
        if (timeField + 1 >= fields.size() || !readKPa(fields[timeField + 1], kPa))
            return refuse(lineNumber, QStringLiteral("no pressure in kPa after the time"));
        // Both limits are themselves accepted; a reading in hPa such as 1013.2 is refused.
        if (kPa < kMinKPa || kPa > kMaxKPa)
            return refuse(lineNumber, QStringLiteral("%1 is no atmospheric pressure in kPa (%2 to %3)")
                                          .arg(QString::fromUtf8(fields[timeField + 1]))
                                          .arg(kMinKPa)
                                          .arg(kMaxKPa));
        times.push_back(seconds);
        values.push_back(kPa);
    }
    if (times.empty()) {
        if (error) *error = QStringLiteral("%1: no readings of time and kPa").arg(source);
        return std::nullopt;
    }
    return BarometricSeries(std::move(times), std::move(values), source);
}

// The checks run in time order, before the first reading, between readings, after the last, so the
// problem returned is the earliest one.
QString BarometricSeries::coverageProblem(double first, double last) const {
    const QString name = source_.isEmpty() ? QStringLiteral("the barometric series") : source_;
    if (times_.empty()) return QStringLiteral("%1 holds no readings").arg(name);
    if (first < times_.front())
        return QStringLiteral("%1 starts after the records: no atmospheric pressure from %2 to %3")
            .arg(name, timeTextOf(first), timeTextOf(times_.front()));
    for (std::size_t i = 0; i + 1 < times_.size(); ++i) {
        // A gap that begins at or after `last` does not touch the span.
        if (times_[i] >= last) break;
        const double gap = times_[i + 1] - times_[i];
        // With readings at 10:00 and 13:00, a span starting at 13:00 passes because it begins on a
        // reading, while one starting at 12:59 is reported. A gap of exactly kMaxGapSeconds is
        // still bridged.
        if (gap > kMaxGapSeconds && times_[i + 1] > first)
            return QStringLiteral("%1 has a gap of %2 h (at most %3 h are bridged): no atmospheric pressure "
                                  "from %4 to %5")
                .arg(name, hoursText(gap), hoursText(kMaxGapSeconds), timeTextOf(times_[i]),
                     timeTextOf(times_[i + 1]));
    }
    if (last > times_.back())
        return QStringLiteral("%1 ends before the records: no atmospheric pressure from %2 to %3")
            .arg(name, timeTextOf(times_.back()), timeTextOf(last));
    return {};
}

std::size_t BarometricSeries::locate(double seconds) const {
    // upper_bound finds the first reading strictly later, and the one before it is the answer.
    // Among equal times this picks the last, so at() never divides by a zero interval: for times
    // 0, 60, 60, 120 and second 60 it gives index 2. A time before the first reading would wrap
    // below zero; at() handles both ends before calling.
    const auto above = std::upper_bound(times_.begin(), times_.end(), seconds);
    return std::size_t(above - times_.begin()) - 1;
}

} // namespace pelago
