/*
 * Reads the update server's address and the signer's key from the settings, trims both and returns
 * them with the given folder.
 */
#include "firmware_source.h"

#include "common/profile_file.h"

namespace pelago::firmware {

FirmwareSource readFirmwareSource(const QString& settingsPath, const QString& folder) {
    const auto system = QStringLiteral("SYSTEM");
    return {folder, readProfileString(settingsPath, system, QStringLiteral("UPDATEBASE")).trimmed(),
            readProfileString(settingsPath, system, QStringLiteral("UPDATESIGNER")).trimmed()};
}

} // namespace pelago::firmware
