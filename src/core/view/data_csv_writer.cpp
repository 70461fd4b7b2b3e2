#include "data_csv_writer.h"

#include "lang/language_table.h"
#include "number_text.h"
#include "record_tag.h"

#include <QIODevice>

#include <cstring>

namespace pelago {

namespace {

constexpr qint64 kSecondsPerDay = 86400;
// Days from 1970-01-01 to 2000-01-01.
constexpr qint64 kDaysTo2000 = 10957;
constexpr char kSeparator = ',';

// The proleptic Gregorian date of a day number counted from 1970-01-01.
void civilFromDays(qint64 z, qint64& year, int& month, int& day)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

char* twoDigits(char* out, int value)
{
    out[0] = char('0' + value / 10);
    out[1] = char('0' + value % 10);
    return out + 2;
}

char* writeValue(char* out, const DataValue& value)
{
    switch (record_tag::channelOf(value.tag)) {
    case record_tag::kConductivity: // u24 / 100,000 shown with four decimals, the half rounded up
        return number_text::writeScaled(out, (qint64(value.raw) + 5) / 10, 4);
    case record_tag::kTemperaturePositive:
        return number_text::writeScaled(out, qint64(value.raw), 5);
    case record_tag::kTemperatureNegative:
        return number_text::writeScaled(out, -qint64(value.raw), 5);
    case record_tag::kPressureInteger:
        return number_text::writeScaled(out, qint64(value.raw), 3);
    default:
        return number_text::writeFixed(out, value.value, record_tag::decimalsOf(value.tag));
    }
}

} // namespace

DataCsvWriter::DataCsvWriter(QIODevice& device, const WaterParameters& water, bool showInternal)
    : device_(device), water_(water), showInternal_(showInternal), buffer_(kBufferBytes)
{
    cursor_ = buffer_.data();
    limit_ = buffer_.data() + buffer_.size();
}

QString DataCsvWriter::channelTitle(quint8 code, const LanguageTable& language)
{
    const QString sub = QStringLiteral("SUB");
    switch (code) {
    case record_tag::kPressureFloat:
    case record_tag::kPressureInteger:
        return language.text(sub, QStringLiteral("sub_dis_pres")) + QLatin1String("(kPa)");
    case record_tag::kConductivity:
        return language.text(sub, QStringLiteral("sub_dis_conductivity")) + QLatin1String("(ms/cm)");
    case record_tag::kTurbidity:
        return language.text(sub, QStringLiteral("sub_dis_turbidity")) + QLatin1String("(NTU)");
    case record_tag::kTemperatureFloat:
    case record_tag::kTemperaturePositive:
    case record_tag::kTemperatureNegative:
        return language.text(sub, QStringLiteral("sub_dis_temp")) + QLatin1String("(C)");
    default:
        return {};
    }
}

QString DataCsvWriter::headerLine(const ChannelCodes& channels, const LanguageTable& language)
{
    const QString sub = QStringLiteral("SUB");
    QStringList fields{language.text(QStringLiteral("GRID"), QStringLiteral("gridst1")),
                       language.text(QStringLiteral("GRID"), QStringLiteral("gridst2"))};
    for (int i = 0; i < 4; ++i)
        fields << (channels.repeatsEarlier(i) ? QString() : channelTitle(channels.codes[size_t(i)], language));
    fields << language.text(QStringLiteral("MAIN"), QStringLiteral("dt_par_depth"));
    if (channels.contains(record_tag::kConductivity)) {
        fields << language.text(sub, QStringLiteral("sub_dis_salinity")) + QStringLiteral("(‰)")
               << language.text(sub, QStringLiteral("sub_dis_acousticspeed")) + QLatin1String("(m/s)")
               << language.text(sub, QStringLiteral("sub_dis_conductivity")) + QLatin1String("(25)");
    }
    return fields.join(QLatin1Char(kSeparator));
}

void DataCsvWriter::writeHeader(const ChannelCodes& channels, const LanguageTable& language)
{
    const QByteArray line = headerLine(channels, language).toUtf8();
    for (qsizetype at = 0; at < line.size();) {
        reserve(1);
        const qsizetype n = std::min<qsizetype>(line.size() - at, limit_ - cursor_);
        std::memcpy(cursor_, line.constData() + at, size_t(n));
        cursor_ += n;
        at += n;
    }
    endLine();
}

void DataCsvWriter::writeRecord(const DataRecord& record)
{
    // Room for the number, the time, the separators and the derived fields; values reserve their own.
    constexpr int kFixedPart = 64 + 16 + 5 * number_text::kMaxFixedChars;
    reserve(kFixedPart);
    cursor_ = number_text::writeInteger(cursor_, record.number);
    *cursor_++ = kSeparator;
    writeTime(record.timeSeconds);
    int fields = 2;
    for (const DataValue& value : record.values) {
        if (record_tag::channelOf(value.tag) == record_tag::kInternal)
            continue;
        reserve(number_text::kMaxFixedChars + 1 + kFixedPart);
        *cursor_++ = kSeparator;
        cursor_ = writeValue(cursor_, value);
        ++fields;
    }
    const DerivedQuantities derived = DerivedQuantities::of(record, water_);
    if (derived.depth) {
        for (; fields < kMinimumFields - 1; ++fields)
            *cursor_++ = kSeparator;
        *cursor_++ = kSeparator;
        cursor_ = derived.depth->write(cursor_);
        ++fields;
        if (derived.salinity) {
            for (const DerivedNumber& number : {*derived.salinity, *derived.soundSpeed, *derived.conductivity25}) {
                *cursor_++ = kSeparator;
                cursor_ = number.write(cursor_);
                ++fields;
            }
        }
    } else {
        for (; fields < kMinimumFields; ++fields)
            *cursor_++ = kSeparator;
    }
    if (showInternal_ && record.internalValue && *record.internalValue > 0.0) {
        for (; fields < kInternalField - 1; ++fields)
            *cursor_++ = kSeparator;
        *cursor_++ = kSeparator;
        cursor_ = number_text::writeFixed(cursor_, *record.internalValue, 3);
    }
    endLine();
}

void DataCsvWriter::writeNoRecordLine(qint64 firstPageTime)
{
    reserve(64);
    *cursor_++ = '0';
    *cursor_++ = kSeparator;
    writeTime(firstPageTime);
    for (int fields = 2; fields < kMinimumFields; ++fields)
        *cursor_++ = kSeparator;
    endLine();
}

void DataCsvWriter::writeTime(qint64 seconds)
{
    const qint64 day = seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
    const int secondOfDay = int(seconds - day * kSecondsPerDay);
    if (day != cachedDay_) {
        qint64 year;
        int month, dayOfMonth;
        civilFromDays(day + kDaysTo2000, year, month, dayOfMonth);
        char* p = cachedDate_;
        const int y = int(std::clamp<qint64>(year, 0, 9999));
        *p++ = char('0' + y / 1000);
        *p++ = char('0' + y / 100 % 10);
        p = twoDigits(p, y % 100);
        *p++ = '-';
        p = twoDigits(p, month);
        *p++ = '-';
        p = twoDigits(p, dayOfMonth);
        *p = ' ';
        cachedDay_ = day;
    }
    std::memcpy(cursor_, cachedDate_, sizeof cachedDate_);
    char* p = cursor_ + sizeof cachedDate_;
    p = twoDigits(p, secondOfDay / 3600);
    *p++ = ':';
    p = twoDigits(p, secondOfDay / 60 % 60);
    *p++ = ':';
    cursor_ = twoDigits(p, secondOfDay % 60);
}

void DataCsvWriter::endLine()
{
    reserve(2);
    *cursor_++ = '\r';
    *cursor_++ = '\n';
    ++lines_;
}

void DataCsvWriter::reserve(int bytes)
{
    if (limit_ - cursor_ < bytes)
        flush();
}

bool DataCsvWriter::flush()
{
    const qint64 pending = cursor_ - buffer_.data();
    if (pending > 0 && !failed_ && device_.write(buffer_.data(), pending) != pending)
        failed_ = true;
    cursor_ = buffer_.data();
    return !failed_;
}

} // namespace pelago
