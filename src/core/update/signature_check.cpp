/*
 * Checks Ed25519 signatures with OpenSSL, over bytes in memory or over a file and its neighbour.
 * Both entry points decode the configured key first and stop there if it is missing or unusable,
 * so a signer problem is reported ahead of any problem with the data. The file variant only reads
 * the two files and then hands their bytes to the in-memory one.
 */
#include "signature_check.h"

#include <QFile>
#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace pelago::signature {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using ContextPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

KeyPtr readSigner(const QString& signerKeyBase64) {
    const QByteArray der = QByteArray::fromBase64(signerKeyBase64.trimmed().toLatin1());
    // d2i_PUBKEY advances the pointer it is given, so it gets a separate cursor and not the
    // array's own pointer.
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
    KeyPtr key(d2i_PUBKEY(nullptr, &cursor, long(der.size())), &EVP_PKEY_free);
    // A key of another kind, such as RSA, parses here as well; dropping it makes the caller report
    // SignerUnreadable.
    if (key && EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) key.reset();
    return key;
}

// `ok` tells whether the file opened. An empty signature file therefore counts as read and ends as
// WrongSize, not NoSignature.
QByteArray readAll(const QString& path, bool* ok) {
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

// Why the configured signer cannot be used, or Valid when it can.
Verdict signerVerdict(const QString& signerKeyBase64, const KeyPtr& key) {
    if (signerKeyBase64.trimmed().isEmpty()) return Verdict::NoSigner;
    return key ? Verdict::Valid : Verdict::SignerUnreadable;
}

} // namespace

Verdict verify(const QByteArray& data, const QByteArray& signature, const QString& signerKeyBase64) {
    const KeyPtr key = readSigner(signerKeyBase64);
    if (const Verdict signer = signerVerdict(signerKeyBase64, key); signer != Verdict::Valid) return signer;
    if (signature.size() != kBytes) return Verdict::WrongSize;
    ContextPtr context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 hashes internally, so no digest is named, and the data must go through the one-shot
    // EVP_DigestVerify in a single call.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return Verdict::SignerUnreadable;
    const int result =
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                         size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                         size_t(data.size()));
    // Only 1 means a match; 0 and negative error results both count as Mismatch.
    return result == 1 ? Verdict::Valid : Verdict::Mismatch;
}

Verdict verifyFile(const QString& path, const QString& signerKeyBase64) {
    if (const Verdict signer = signerVerdict(signerKeyBase64, readSigner(signerKeyBase64));
        signer != Verdict::Valid)
        return signer;
    bool ok = false;
    const QByteArray data = readAll(path, &ok);
    if (!ok) return Verdict::FileUnreadable;
    const QByteArray signature = readAll(path + QLatin1StringView(kSuffix), &ok);
    if (!ok) return Verdict::NoSignature;
    return verify(data, signature, signerKeyBase64);
}

} // namespace pelago::signature
