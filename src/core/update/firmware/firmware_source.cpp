/*
 * Collects what an update needs from disk: the source settings, and the image kept for a serial
 * number together with the verdict on its signature.
 */
#include "firmware_source.h"

#include "firmware_image.h"
#include "firmware_names.h"

#include "common/profile_file.h"

#include <QDir>
#include <QFile>

namespace pelago::firmware {

FirmwareSource readFirmwareSource(const QString& settingsPath, const QString& folder) {
    const auto system = QStringLiteral("SYSTEM");
    return {folder, readProfileString(settingsPath, system, QStringLiteral("UPDATEBASE")).trimmed(),
            readProfileString(settingsPath, system, QStringLiteral("UPDATESIGNER")).trimmed()};
}

KeptImage readKeptImage(const FirmwareSource& source, const QString& serial) {
    const QDir folder(source.folder);
    const QString second = folder.filePath(imageFileName(serial, true));
    KeptImage kept;
    kept.path = QFile::exists(second) ? second : folder.filePath(imageFileName(serial));
    QFile image(kept.path);
    // The path is set even when nothing is found, while found stays false and the verdict
    // NoSignature.
    if (!image.open(QIODevice::ReadOnly)) return kept;
    kept.found = true;
    // A file of 70000 bytes comes back as 65537, enough for the caller to see that it exceeds
    // kMaxBytes without loading it all.
    kept.bytes = image.read(kMaxBytes + 1);
    QFile signatureFile(kept.path + QLatin1String(signature::kSuffix));
    if (!signatureFile.open(QIODevice::ReadOnly)) {
        kept.signature = signature::Verdict::NoSignature;
    } else {
        kept.signature =
            signature::verify(kept.bytes, signatureFile.read(signature::kBytes + 1), source.signerKey);
    }
    return kept;
}

} // namespace pelago::firmware
