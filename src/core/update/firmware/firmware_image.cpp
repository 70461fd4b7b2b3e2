/*
 * Checks, takes apart and builds firmware images held in memory. checkImage() tests the size
 * first, so that the later checks can read header and trailer at fixed offsets, and reports the
 * first failure. buildImage() writes the same layout that the readers expect, and streamData()
 * cuts out the part meant for the loader.
 */
#include "firmware_image.h"

#include "common/byte_codec.h"
#include "common/crc16.h"

#include <QStringList>

namespace pelago::firmware {

namespace {
constexpr qsizetype kVersionAt = 10;
constexpr qsizetype kSerialAt = 20;
constexpr qsizetype kSerialDigits = 10;
// An image whose serial group is above this fits every logger.
constexpr int kUniversalGroupAbove = 200;
// Not above the universal limit, so an image whose group cannot be read fits only a logger with
// the same serial number.
constexpr int kUnreadableImageGroup = 100;

// Cannot overflow for an accepted size: 65,536 bytes of 255 add up to about 16.7 million.
quint32 payloadSum(const QByteArray& image) {
    quint32 sum = 0;
    for (qsizetype i = kHeaderBytes; i < image.size() - kTrailerBytes; ++i)
        sum += static_cast<quint8>(image[i]);
    return sum;
}

quint32 storedSum(const QByteArray& image) {
    return static_cast<quint32>(readInt32BE(image, image.size() - kTrailerBytes));
}

// "V1.2.3" gives 1, 2, 3; a part that is not a number counts as 0.
QList<int> versionNumbers(QString text) {
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('V'), Qt::CaseInsensitive)) text.remove(0, 1);
    QList<int> numbers;
    for (const QString& part : text.split(QLatin1Char('.')))
        numbers << part.trimmed().toInt();
    return numbers;
}
} // namespace

QString imageVersion(const QByteArray& image) {
    QStringList parts;
    for (qsizetype i = kVersionAt; i < kVersionAt + 4 && i < image.size(); ++i)
        parts << QString::number(static_cast<quint8>(image[i]));
    return parts.join(QLatin1Char('.'));
}

QString imageSerial(const QByteArray& image) {
    QString serial;
    for (qsizetype i = kSerialAt; i < kSerialAt + kSerialDigits && i < image.size(); ++i)
        serial += QChar(u'0' + static_cast<quint8>(image[i]));
    return serial;
}

int serialGroup(const QString& serial, int unreadable) {
    bool ok = false;
    // For "0200506300" this takes "300". The length test below refuses a shorter serial number
    // even when the characters left still form a number.
    const int group = serial.mid(7, 3).toInt(&ok);
    return ok && serial.size() >= 10 ? group : unreadable;
}

int compareVersions(const QString& a, const QString& b) {
    const QList<int> x = versionNumbers(a);
    const QList<int> y = versionNumbers(b);
    // A missing part counts as 0, so "1.2" equals "1.2.0"; as numbers are compared, "1.10" is
    // above "1.9".
    for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i) {
        const int left = x.value(i);
        const int right = y.value(i);
        if (left != right) return left < right ? -1 : 1;
    }
    return 0;
}

ImageCheck checkImage(const QByteArray& image, const QString& loggerSerial, const QString& loggerVersion) {
    if (image.size() <= kMinBytes) return ImageCheck::TooSmall;
    if (image.size() > kMaxBytes) return ImageCheck::TooLarge;
    if (crc16(image) != 0) return ImageCheck::BadCrc;
    const QString serial = imageSerial(image);
    // An image for "0200506300" has group 300 and passes for any logger, while one for
    // "0220829001" has group 1 and needs that very serial number.
    if (serial != loggerSerial && serialGroup(serial, kUnreadableImageGroup) <= kUniversalGroupAbove)
        return ImageCheck::ForeignSerial;
    if (compareVersions(imageVersion(image), loggerVersion) <= 0) return ImageCheck::NotNewer;
    if (payloadSum(image) != storedSum(image)) return ImageCheck::BadSum;
    return ImageCheck::Passed;
}

QByteArray streamData(const QByteArray& image) {
    if (image.size() < kHeaderBytes + kTrailerBytes) return {};
    // Only the two CRC bytes are cut from the end: an image of 2,000 bytes gives 1,898, which are
    // 1,894 of payload and 4 of sum.
    return image.mid(kHeaderBytes, image.size() - kHeaderBytes - 2);
}

QByteArray buildImage(const QString& serial, const QString& version, const QByteArray& payload) {
    QByteArray image(kHeaderBytes, '\0');
    const QList<int> numbers = versionNumbers(version);
    for (int i = 0; i < 4; ++i)
        image[kVersionAt + i] = static_cast<char>(numbers.value(i));
    for (qsizetype i = 0; i < kSerialDigits && i < serial.size(); ++i)
        image[kSerialAt + i] = static_cast<char>(serial.at(i).digitValue());
    image += payload;
    quint32 sum = 0;
    for (const char c : payload)
        sum += static_cast<quint8>(c);
    image += int32ToBytes(static_cast<qint32>(sum));
    // Taken last, as it covers header, payload and sum; appended low byte first, it brings the CRC
    // of the whole image to 0.
    const quint16 crc = crc16(image);
    image += static_cast<char>(crc & 0xFF);
    image += static_cast<char>(crc >> 8);
    return image;
}

} // namespace pelago::firmware
