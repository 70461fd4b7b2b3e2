#pragma once

#include <QByteArray>
#include <QString>

// Detached Ed25519 signatures: beside FILE lies FILE + ".sig" with the 64 raw signature bytes. The
// signer's public key is configured as the base64 text of its DER form.
namespace pelago::signature {

constexpr auto kSuffix = ".sig";
constexpr int kBytes = 64;

enum class Verdict {
    Valid,
    Invalid,  // the signature is missing, malformed or does not match
    NoSigner, // no signer configured, or its key cannot be read: nothing can be trusted
};

Verdict verify(const QByteArray& data, const QByteArray& signature, const QString& signerKeyBase64);
// Reads `path` and `path` + ".sig".
Verdict verifyFile(const QString& path, const QString& signerKeyBase64);

} // namespace pelago::signature
