/*
 * Builds the header from the language table and the file's channel codes, and hands finished text
 * to the device. The header takes the same path as the record lines, through writeLines, which
 * keeps the line count and the failure state. Once a write has failed no later text is sent, so
 * the reason kept is that of the first failure.
 */
#include "data_csv_writer.h"

#include "lang/language_table.h"
#include "record_tag.h"

#include <QIODevice>

#include <cerrno>
#include <cstring>

namespace pelago {

namespace {
constexpr char kSeparator = ',';
} // namespace

// Codes that differ only in how the number is stored share one title. The units are fixed here and
// do not come from the language table.
QString DataCsvWriter::channelTitle(quint8 code, const LanguageTable& language) {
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

QString DataCsvWriter::headerLine(const ChannelCodes& channels, const LanguageTable& language) {
    const QString sub = QStringLiteral("SUB");
    QStringList fields{language.text(QStringLiteral("GRID"), QStringLiteral("gridst1")),
                       language.text(QStringLiteral("GRID"), QStringLiteral("gridst2"))};
    // A repeated code still takes up its field, so depth stays the seventh title, as in record
    // lines of up to four values.
    for (int i = 0; i < 4; ++i)
        fields << (channels.repeatsEarlier(i) ? QString()
                                              : channelTitle(channels.codes[size_t(i)], language));
    fields << language.text(QStringLiteral("MAIN"), QStringLiteral("dt_par_depth"));
    // Without conductivity forEachDerived gives depth at most, so these three columns would stay
    // empty.
    if (channels.contains(record_tag::kConductivity)) {
        fields << language.text(sub, QStringLiteral("sub_dis_salinity")) + QStringLiteral("(‰)")
               << language.text(sub, QStringLiteral("sub_dis_acousticspeed")) + QLatin1String("(m/s)")
               << language.text(sub, QStringLiteral("sub_dis_conductivity")) + QLatin1String("(25)");
    }
    return fields.join(QLatin1Char(kSeparator));
}

void DataCsvWriter::writeHeader(const ChannelCodes& channels, const LanguageTable& language) {
    const QByteArray line = headerLine(channels, language).toUtf8() + "\r\n";
    // The size counts bytes, not characters: the ‰ of the salinity title takes three in UTF-8.
    writeLines(line.constData(), line.size(), 1);
}

void DataCsvWriter::writeLines(const char* text, qint64 bytes, qint64 lines) {
    // Counted before the failure check, so the total includes the header and lines handed over
    // after a failure.
    lines_ += lines;
    if (failed_) return;
    // A temporary file's own error text says only "Unknown error" when the disk is full.
    errno = 0;
    // A short write counts as a failure too.
    if (device_.write(text, bytes) == bytes) return;
    // Taken at once, as later calls may change errno.
    const int reason = errno;
    failed_ = true;
    failureReason_ = reason != 0 ? QString::fromLocal8Bit(std::strerror(reason)) : device_.errorString();
}

} // namespace pelago
