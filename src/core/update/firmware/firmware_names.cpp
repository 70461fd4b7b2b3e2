/*
 * Works out where an image is found: its name on the update server, its full address and its name
 * in the local folder. The server name depends on the sensor configuration and, for some of them,
 * on the serial number's group; the local name depends on the serial number alone.
 */
#include "firmware_names.h"

#include "firmware_image.h"

#include "download/raw_data_file.h"

namespace pelago::firmware {

namespace {
// Loggers of these configurations share one image (the second wins over the first).
constexpr int kSharedGroupFrom = 300;
// Below the shared range, so a logger whose group cannot be read asks for the file of its own
// serial number.
constexpr int kUnreadableLoggerGroup = 267;
const auto kSharedImageA = QStringLiteral("0200506300.zip");
const auto kSharedImageB = QStringLiteral("0220829001.zip");
} // namespace

QString serverFileName(const QString& serial, int sensorConfig) {
    if (sensorConfig == 13 || sensorConfig == 14 || sensorConfig == 15) return kSharedImageB;
    // With configuration 12, group 300 takes the shared image and group 299 its own.
    if ((sensorConfig == 12 || sensorConfig == 19) &&
        serialGroup(serial, kUnreadableLoggerGroup) >= kSharedGroupFrom)
        return kSharedImageA;
    return serial + QStringLiteral(".zip");
}

QString serverUrl(const QString& baseUrl, const QString& fileName) {
    QString base = baseUrl.trimmed();
    if (base.isEmpty()) return {};
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/media/KV520/Firmware/") + fileName;
}

QString imageFileName(const QString& serial, bool second) {
    QString name = RawDataFile::safeNamePart(serial);
    if (name.isEmpty()) name = QStringLiteral("_");
    return name + (second ? QStringLiteral("a") : QString()) + QLatin1String(kImageExtension);
}

} // namespace pelago::firmware
