// "pelago-cli firmware --image FILE --yes" against the virtual logger program on a real
// pseudo-terminal: a tampered image is refused, a signed one is streamed and read back.
#include "app_fixture.h"
#include "cli_process.h"
#include "sim_process.h"
#include "test_signer.h"

#include "update/firmware/firmware_image.h"
#include "update/firmware/firmware_names.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using pelago::test::CliRun;
using pelago::test::runCli;

// The virtual logger reads the new version from the first payload bytes.
QByteArray image() {
    QByteArray payload(20000, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 31 + 1);
    payload[0] = 1;
    payload[1] = 9;
    payload[2] = 2;
    payload[3] = 0;
    return pelago::firmware::buildImage(QStringLiteral("0212345678"), QStringLiteral("1.9.2.0"), payload);
}

} // namespace

class FirmwareCliPtyTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY(home_.isValid() && pelago::test::copyAppAssets(home_.path()));
        QVERIFY(!sim_.devicePath().isEmpty());
        QFile ini(home_.filePath(QStringLiteral("Dororo.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The CLI runs with this folder as its home, so this key makes it accept what signer_
        // signs.
        ini.write("[SYSTEM]\r\nUPDATESIGNER=" + signer_.publicKeyBase64().toLatin1() + "\r\n");
    }

    // The image given may be the very file the update keeps for this logger: it is used from a
    // copy, so the refusal that removes a bad image never removes the user's file.
    void imageInTheApplicationFolder_refusedButKept() {
        const QString file = home_.filePath(pelago::firmware::imageFileName(QStringLiteral("0212345678")));
        QVERIFY(signer_.writeSigned(file, image()));
        QByteArray tampered = image();
        tampered[5000] = char(tampered[5000] ^ 4);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(tampered) == tampered.size());
        out.close();
        const QByteArray signature = [&] {
            QFile sig(file + QStringLiteral(".sig"));
            return sig.open(QIODevice::ReadOnly) ? sig.readAll() : QByteArray();
        }();
        QVERIFY(!signature.isEmpty());

        const CliRun refused =
            runCli({"--port", sim_.devicePath(), "firmware", "--image", file, "--yes"}, home_.path());
        QCOMPARE(refused.exitCode, 3);
        QFile kept(file);
        QVERIFY2(kept.open(QIODevice::ReadOnly), refused.err.constData());
        QCOMPARE(kept.readAll(), tampered);
        QFile keptSignature(file + QStringLiteral(".sig"));
        QVERIFY(keptSignature.open(QIODevice::ReadOnly));
        QCOMPARE(keptSignature.readAll(), signature);
        QFile::remove(file);
        QFile::remove(file + QStringLiteral(".sig"));
    }

    void tamperedImageRefused_thenSignedImageInstalled() {
        const QString file = images_.filePath(QStringLiteral("new.obt"));
        const QStringList arguments{"--port", sim_.devicePath(), "firmware", "--image", file, "--yes"};
        QByteArray tampered = image();
        tampered[5000] = char(tampered[5000] ^ 4);
        QVERIFY(signer_.writeSigned(file, image()));
        QFile(file).remove();
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(tampered);
        out.close();

        // The refusal names the file given and why, in the language of the settings; with -v the
        // journal's line says the same, never the name of the private copy the update checked.
        const QByteArray refusal =
            (file +
             QStringLiteral(" 的签名与配置的签名者不符（由其他密钥签名，或签名后文件被改动），不予使用."))
                .toUtf8();
        const QByteArray copyName = pelago::firmware::imageFileName(QStringLiteral("0212345678")).toUtf8();
        for (const bool verbose : {false, true}) {
            const CliRun refused =
                runCli(verbose ? QStringList{QStringLiteral("-v")} + arguments : arguments, home_.path());
            QCOMPARE(refused.exitCode, 3);
            QVERIFY2(refused.err.count(refusal) == (verbose ? 2 : 1), refused.err.constData());
            QVERIFY2(!refused.err.contains(copyName), refused.err.constData());
        }

        QVERIFY(signer_.writeSigned(file, image()));
        const CliRun run = runCli(arguments, home_.path());
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.out, QByteArray("firmware 1.9.2.0\n"));
    }

  private:
    QTemporaryDir home_;
    QTemporaryDir images_;
    pelago::test::TestSigner signer_;
    pelago::test::SimProcess sim_{{}};
};

QTEST_GUILESS_MAIN(FirmwareCliPtyTest)
#include "test_firmware_cli_pty.moc"
