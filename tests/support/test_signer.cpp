/*
 * Creates an Ed25519 key with OpenSSL, signs byte arrays with it and writes data beside its
 * signature. The key belongs to the object and is freed with it, which is why the class cannot be
 * copied.
 */
#include "test_signer.h"

#include <QFile>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace pelago::test {

namespace {
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
} // namespace

TestSigner::TestSigner() {
    key_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
}

TestSigner::~TestSigner() {
    EVP_PKEY_free(key_);
}

QString TestSigner::publicKeyBase64() const {
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_PUBKEY allocates the buffer itself, so the bytes are copied out
    // and the buffer is freed here.
    const int length = i2d_PUBKEY(key_, &der);
    if (length <= 0) return {};
    const QByteArray bytes(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray TestSigner::sign(const QByteArray& data) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    QByteArray signature(64, '\0');
    // Goes in as the room available and comes back as the bytes written; an Ed25519 signature
    // takes exactly 64.
    size_t length = size_t(signature.size());
    const bool ok =
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_) == 1 &&
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) == 1;
    EVP_MD_CTX_free(context);
    return ok ? signature.left(qsizetype(length)) : QByteArray();
}

bool TestSigner::writeSigned(const QString& path, const QByteArray& data) const {
    return writeFile(path, data) && writeFile(path + QStringLiteral(".sig"), sign(data));
}

} // namespace pelago::test
