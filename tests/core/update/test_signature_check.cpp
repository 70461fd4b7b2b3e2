/*
 * Checks Ed25519 signature verdicts at two levels: on bytes in memory, and on a file whose
 * signature lies beside it under the same name plus ".sig". Each case signs with a TestSigner,
 * then spoils one thing and compares the verdict. The refusal test carries its verdict on into
 * refusalText and compares the whole English sentence, so rewording an entry in the English
 * language file makes it fail.
 */
#include "lang/language_table.h"
#include "test_signer.h"
#include "update/signature_check.h"
#include "update/signature_refusal.h"

#include <QDir>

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
    void verifyFile_refusalSaysWhy_data();
    void verifyFile_refusalSaysWhy();
};

void TestSignatureCheck::verify_data() {
    QTest::addColumn<int>("tamper"); // 0 none, 1 data byte, 2 signature byte, 3 short signature
    QTest::addColumn<bool>("otherSigner");
    QTest::addColumn<int>("expected");
    QTest::newRow("signed by the signer") << 0 << false << int(Verdict::Valid);
    QTest::newRow("one data byte changed") << 1 << false << int(Verdict::Mismatch);
    QTest::newRow("one signature byte changed") << 2 << false << int(Verdict::Mismatch);
    QTest::newRow("signature cut short") << 3 << false << int(Verdict::WrongSize);
    QTest::newRow("signed by someone else") << 0 << true << int(Verdict::Mismatch);
}

void TestSignatureCheck::verify() {
    QFETCH(int, tamper);
    QFETCH(bool, otherSigner);
    QFETCH(int, expected);
    // The two signers must hold different keys, or the row signed by someone else would verify as
    // well.
    const test::TestSigner signer, other;
    QByteArray data = QByteArray("firmware image ").repeated(1000);
    QByteArray sig = (otherSigner ? other : signer).sign(data);
    QCOMPARE(sig.size(), signature::kBytes);
    // The tampering comes after signing, so the signature still belongs to the old bytes. The
    // 15-byte text repeated 1000 times gives 15000 bytes; index 500 is 33 * 15 + 5, the 'a' of
    // "firmware", which becomes '`'.
    if (tamper == 1) data[500] = char(data[500] ^ 1);
    if (tamper == 2) sig[10] = char(sig[10] ^ 0x80);
    // One byte short must give WrongSize rather than Mismatch: the length is judged apart from the
    // content.
    if (tamper == 3) sig.chop(1);
    QCOMPARE(int(signature::verify(data, sig, signer.publicKeyBase64())), expected);
}

void TestSignatureCheck::verifyFile_readsSignatureBeside() {
    QTemporaryDir dir;
    const test::TestSigner signer;
    const QString path = dir.filePath(QStringLiteral("image.bin"));
    QVERIFY(signer.writeSigned(path, "abc"));
    QCOMPARE(signature::verifyFile(path, signer.publicKeyBase64()), Verdict::Valid);
    // Image and key stay as they were when the verdict was Valid, so only the missing signature
    // can change it.
    QVERIFY(QFile::remove(path + QStringLiteral(".sig")));
    QCOMPARE(signature::verifyFile(path, signer.publicKeyBase64()), Verdict::NoSignature);
}

// Each refusal has its own cause and its own text naming the file.
void TestSignatureCheck::verifyFile_refusalSaysWhy_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<Verdict>("expected");
    QTest::addColumn<QString>("englishText");
    QTest::newRow("no .sig") << "no sig" << Verdict::NoSignature
                             << "image.obt has no signature file image.obt.sig: not used.";
    QTest::newRow(".sig of 63 bytes")
        << "short sig" << Verdict::WrongSize
        << "The signature file image.obt.sig does not hold 64 bytes: image.obt is "
           "not used.";
    QTest::newRow("wrong signer")
        << "other signer" << Verdict::Mismatch
        << "The signature of image.obt does not match the configured signer (signed "
           "by another key, or the file changed after signing): not used.";
    QTest::newRow("UPDATESIGNER empty")
        << "no signer" << Verdict::NoSigner
        << "No signer is configured (Dororo.ini [SYSTEM] UPDATESIGNER is empty): "
           "image.obt cannot be verified and is not used.";
    QTest::newRow("UPDATESIGNER not a key") << "not a key" << Verdict::SignerUnreadable
                                            << "Dororo.ini [SYSTEM] UPDATESIGNER is not an Ed25519 public "
                                               "key (base64 of its DER form): image.obt "
                                               "cannot be verified and is not used.";
    // Here the signature file stays in place, so the verdict is about the image and not about its
    // signature.
    QTest::newRow("image unreadable") << "no image" << Verdict::FileUnreadable << "image.obt cannot be read.";
}

void TestSignatureCheck::verifyFile_refusalSaysWhy() {
    QFETCH(QString, fault);
    QFETCH(Verdict, expected);
    QFETCH(QString, englishText);
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path())); // the file is named as the user gave it
    const test::TestSigner signer, other;
    const QString path = QStringLiteral("image.obt");
    // With "other signer" the pair of files is sound in itself; it fails because the key passed
    // below is still that of `signer`.
    QVERIFY((fault == QLatin1String("other signer") ? other : signer).writeSigned(path, "firmware"));
    if (fault == QLatin1String("no sig")) QVERIFY(QFile::remove(path + QStringLiteral(".sig")));
    if (fault == QLatin1String("no image")) QVERIFY(QFile::remove(path));
    // resize keeps the first 63 bytes, so only the length is wrong.
    if (fault == QLatin1String("short sig")) QVERIFY(QFile::resize(path + QStringLiteral(".sig"), 63));
    QString key = signer.publicKeyBase64();
    // A key of blanks must count as no key at all and give NoSigner, while the text in the next
    // case gives SignerUnreadable.
    if (fault == QLatin1String("no signer")) key = QStringLiteral("  ");
    if (fault == QLatin1String("not a key")) key = QStringLiteral("bm90IGEga2V5");

    const Verdict verdict = signature::verifyFile(path, key);

    QCOMPARE(verdict, expected);
    LanguageTable builtIn;
    QVERIFY(signature::refusalText(builtIn, verdict, path).contains(path)); // Chinese by default
    LanguageTable english;
    // PELAGO_ENGLISH_LAG has to expand to a string literal, since QStringLiteral takes nothing
    // else.
    QVERIFY(english.load(QStringLiteral(PELAGO_ENGLISH_LAG)));
    QCOMPARE(signature::refusalText(english, verdict, path), englishText);
}

QTEST_GUILESS_MAIN(TestSignatureCheck)
#include "test_signature_check.moc"
