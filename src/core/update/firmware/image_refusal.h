#pragma once

#include "firmware_image.h"

#include <QByteArray>
#include <QString>

namespace pelago {

class LanguageTable;

namespace firmware {

// The message that says why the image read from `file` was not used, in the current language;
// empty for Passed. The logger's serial number and version are the ones the image was held against.
QString imageRefusalText(const LanguageTable& language, ImageCheck check, const QByteArray& image,
                         const QString& file, const QString& loggerSerial, const QString& loggerVersion);

} // namespace firmware
} // namespace pelago
