#pragma once

#include <QByteArray>
#include <QString>

// Detached Ed25519 signatures: beside FILE lies FILE + ".sig" with the 64 raw signature bytes. The
// signer's public key is configured as the base64 text of its DER form.
namespace pelago::signature {

constexpr auto kSuffix = ".sig";
constexpr int kBytes = 64;

// Each refusal names its own cause, so that the user can tell a missing file from a wrong key.
enum class Verdict {
    Valid,
    NoSigner,         // no signer configured: nothing can be trusted
    SignerUnreadable, // the configured signer is not the base64 text of an Ed25519 public key
    FileUnreadable,   // the signed file itself cannot be read
    NoSignature,      // FILE + ".sig" is missing or cannot be read
    WrongSize,        // the signature does not hold 64 bytes
    Mismatch,         // made by another key, or the file changed after signing
};

Verdict verify(const QByteArray& data, const QByteArray& signature, const QString& signerKeyBase64);
// Reads `path` and `path` + ".sig".
Verdict verifyFile(const QString& path, const QString& signerKeyBase64);

} // namespace pelago::signature
