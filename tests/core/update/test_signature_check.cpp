/*
 * Checks signature verification on bytes in memory and on a file whose signature lies beside it
 * under the added suffix ".sig". Each table row spoils at most one thing, while the key handed to
 * the check stays that of the same signer. The file test then varies the key and removes the
 * signature, separating an unusable key from a signature that fails.
 */
#include "test_signer.h"
#include "update/signature_check.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;
using signature::Verdict;

class TestSignatureCheck : public QObject {
    Q_OBJECT
  private slots:
    void verify_data();
    void verify();
    void verifyFile_readsSignatureBeside();
};

void TestSignatureCheck::verify_data() {
    QTest::addColumn<int>("tamper"); // 0 none, 1 data byte, 2 signature byte, 3 short signature
    QTest::addColumn<bool>("otherSigner");
    QTest::addColumn<int>("expected");
    QTest::newRow("signed by the signer") << 0 << false << int(Verdict::Valid);
    QTest::newRow("one data byte changed") << 1 << false << int(Verdict::Invalid);
    QTest::newRow("one signature byte changed") << 2 << false << int(Verdict::Invalid);
    QTest::newRow("signature cut short") << 3 << false << int(Verdict::Invalid);
    QTest::newRow("signed by someone else") << 0 << true << int(Verdict::Invalid);
}

void TestSignatureCheck::verify() {
    QFETCH(int, tamper);
    QFETCH(bool, otherSigner);
    QFETCH(int, expected);
    const test::TestSigner signer, other;
    QByteArray data = QByteArray("firmware image ").repeated(1000);
    QByteArray sig = (otherSigner ? other : signer).sign(data);
    // The length is checked before any tampering, so the cut signature in the last step is known
    // to be exactly one byte short.
    QCOMPARE(sig.size(), signature::kBytes);
    // Flipping a bit changes the byte whatever its value was. Index 500 lies well inside the 15000
    // bytes, which are 15 characters repeated 1000 times.
    if (tamper == 1) data[500] = char(data[500] ^ 1);
    if (tamper == 2) sig[10] = char(sig[10] ^ 0x80);
    if (tamper == 3) sig.chop(1);
    QCOMPARE(int(signature::verify(data, sig, signer.publicKeyBase64())), expected);
}

void TestSignatureCheck::verifyFile_readsSignatureBeside() {
    QTemporaryDir dir;
    const test::TestSigner signer;
    const QString path = dir.filePath(QStringLiteral("image.bin"));
    QVERIFY(signer.writeSigned(path, "abc"));
    QCOMPARE(signature::verifyFile(path, signer.publicKeyBase64()), Verdict::Valid);
    QCOMPARE(signature::verifyFile(path, QString()), Verdict::NoSigner);
    // File and signature are still intact here, so the verdict depends on the key text alone.
    QCOMPARE(signature::verifyFile(path, QStringLiteral("bm90IGEga2V5")), Verdict::NoSigner);
    // With only the signature file gone, the verdict is Invalid: a missing signature counts like a
    // wrong one.
    QVERIFY(QFile::remove(path + QStringLiteral(".sig")));
    QCOMPARE(signature::verifyFile(path, signer.publicKeyBase64()), Verdict::Invalid);
}

QTEST_GUILESS_MAIN(TestSignatureCheck)
#include "test_signature_check.moc"
