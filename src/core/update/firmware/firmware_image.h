#pragma once

#include <QByteArray>
#include <QString>

namespace pelago::firmware {

// A firmware image file: a 100-byte header (version at 10..13, target serial number at 20..29, one
// digit a byte), the payload, the u32 sum of the payload bytes (big-endian) and a Modbus CRC-16 low
// byte first, so that the CRC over the whole file is 0.
constexpr qsizetype kHeaderBytes = 100;
constexpr qsizetype kSumBytes = 4;
constexpr qsizetype kTrailerBytes = kSumBytes + 2;
constexpr qsizetype kMinBytes = 1024;  // a file must be larger
constexpr qsizetype kMaxBytes = 65536; // the loader's buffer holds no more

enum class ImageCheck {
    Passed,
    TooSmall,
    TooLarge,
    BadCrc,
    ForeignSerial, // made for another logger
    NotNewer,      // not newer than the logger's firmware
    BadSum,
};

// The header's version, "a.b.c.d".
QString imageVersion(const QByteArray& image);
// The header's target serial number, one character a byte.
QString imageSerial(const QByteArray& image);
// The checks in their order: size, CRC, serial number, version, payload sum.
ImageCheck checkImage(const QByteArray& image, const QString& loggerSerial, const QString& loggerVersion);
// What is streamed to the boot loader: the payload followed by its 4-byte sum.
QByteArray streamData(const QByteArray& image);

// Characters 8 to 10 of a serial number as a number, `unreadable` when they are not one.
int serialGroup(const QString& serial, int unreadable);
// Dotted versions compared number by number ("V" prefix ignored): <0, 0 or >0.
int compareVersions(const QString& a, const QString& b);

// Builds an image for tests and tools: header, payload, sum and CRC.
QByteArray buildImage(const QString& serial, const QString& version, const QByteArray& payload);

} // namespace pelago::firmware
