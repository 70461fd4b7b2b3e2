#pragma once

#include <QString>

namespace pelago::firmware {

// Where images come from and who must have signed them.
struct FirmwareSource {
    QString folder;    // the application folder: images are kept and looked for here
    QString baseUrl;   // the update server; empty: no network check at all
    QString signerKey; // base64 of the signer's DER public key; empty: nothing can be trusted
};

// Reads UPDATEBASE and UPDATESIGNER of section SYSTEM in the settings file at `settingsPath`.
FirmwareSource readFirmwareSource(const QString& settingsPath, const QString& folder);

} // namespace pelago::firmware
