/*
 * Turns the result of an image check into one translated sentence, picking a text by the check and
 * filling in the file name and, where they explain the refusal, the image's size, serial number or
 * version.
 */
#include "image_refusal.h"

#include "lang/language_table.h"

namespace pelago::firmware {

QString imageRefusalText(const LanguageTable& language, ImageCheck check, const QByteArray& image,
                         const QString& file, const QString& loggerSerial, const QString& loggerVersion) {
    const auto text = [&](const char* key) {
        return language.text(QStringLiteral("SYSTEMINFORMATION"), QString::fromLatin1(key));
    };
    switch (check) {
    case ImageCheck::Passed:
        return {};
    case ImageCheck::TooSmall:
        return text("info_fw_too_small").arg(file, QString::number(image.size()));
    case ImageCheck::TooLarge:
        return text("info_fw_too_large").arg(file);
    case ImageCheck::BadCrc:
        return text("info_fw_bad_crc").arg(file);
    case ImageCheck::ForeignSerial:
        return text("info_fw_foreign").arg(file, imageSerial(image), loggerSerial);
    case ImageCheck::NotNewer:
        // The general text first, as it has always been shown; then which versions met.
        return text("info_check_fwm5") + u' ' +
               text("info_fw_not_newer").arg(file, imageVersion(image), loggerVersion);
    case ImageCheck::BadSum:
        return text("info_fw_bad_sum").arg(file);
    }
    return {};
}

} // namespace pelago::firmware
