#pragma once

#include <QByteArray>
#include <QString>

struct evp_pkey_st;

namespace pelago::test {

// A fresh Ed25519 key pair for tests: signs like `openssl pkeyutl -sign -rawin` and gives the
// public key as the signer setting expects it (base64 of the DER form).
class TestSigner {
  public:
    TestSigner();
    ~TestSigner();
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;

    QString publicKeyBase64() const;
    QByteArray sign(const QByteArray& data) const;
    // Writes `data` to `path` and its signature to `path` + ".sig".
    bool writeSigned(const QString& path, const QByteArray& data) const;

  private:
    evp_pkey_st* key_ = nullptr;
};

} // namespace pelago::test
