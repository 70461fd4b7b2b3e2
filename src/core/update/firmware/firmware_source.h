#pragma once

#include "update/signature_check.h"

#include <QByteArray>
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

// The image kept for a logger, read once: its signature is checked on exactly the bytes that are
// then checked and streamed, so a file changed in between is never sent.
struct KeptImage {
    bool found = false;
    QString path;
    QByteArray bytes; // at most one byte more than an image may have, so that an oversized one shows
    signature::Verdict signature = signature::Verdict::NoSignature;
};

// The newest image kept for the logger with serial number `serial` ("<serial>a.obt" before
// "<serial>.obt"), with the verdict on its signature.
KeptImage readKeptImage(const FirmwareSource& source, const QString& serial);

} // namespace pelago::firmware
