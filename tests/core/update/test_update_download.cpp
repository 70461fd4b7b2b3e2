/*
 * Runs a whole update download against a local HTTP server and checks what it leaves in the
 * installation folder. Each test publishes signed files, fills a temporary folder with old ones
 * and calls download(), which starts an UpdateDownload and waits for its finished signal. The
 * failing rows spoil one published file or leave out the signer's key, and expect a message and an
 * unchanged folder. The server must be listening before download() is called, since its address
 * contains the port.
 */
#include "lang/language_table.h"
#include "test_signer.h"
#include "update/update_download.h"
#include "update_test_server.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;
using namespace pelago::update;

// The program files of an update fetched from a real HTTP server on this machine into a real folder.
class TestUpdateDownload : public QObject {
    Q_OBJECT
  private slots:
    // QTest finds a test's table by the slot name plus _data, so the two names must change
    // together.
    void oneFileFails_installationUnchanged_data();
    void oneFileFails_installationUnchanged();
    void allVerified_movedIntoPlace();
};

namespace {

const QString kServerFolder = QStringLiteral("/media/KV520/Pelago2/");
// Numbers 0 and 2 leave a gap, so fileArrived can be seen to report entry numbers and not list
// positions, which would be 0 and 1.
const QList<NewFile> kFiles{{0, QStringLiteral("Pelago2")}, {2, QStringLiteral("english.lag")}};

// Name → contents of every file in `folder`.
QMap<QString, QByteArray> contentsOf(const QDir& folder) {
    QMap<QString, QByteArray> contents;
    for (const QString& name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly)) contents.insert(name, file.readAll());
    }
    return contents;
}

// A failed QVERIFY here marks the test as failed but returns only from this helper. QFile's
// destructor flushes and closes the file, so its contents are complete before the download starts.
void writeFile(const QDir& folder, const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Publishes `name`'s new contents under its base name + ".zip", with its signature beside it.
void publishSigned(test::UpdateTestServer& server, const test::TestSigner& signer, const QString& baseName,
                   const QByteArray& bytes) {
    // Despite the .zip name the bytes are not packed: they are expected in the folder exactly as
    // published here.
    server.publish(kServerFolder + baseName + QStringLiteral(".zip"), bytes);
    server.publish(kServerFolder + baseName + QStringLiteral(".zip.sig"), signer.sign(bytes));
}

// The defaults describe a timeout: ok and failure mean nothing unless finished is true.
struct Outcome {
    bool finished = false;
    bool ok = false;
    QString failure;
    QList<int> arrived;
};

Outcome download(const test::UpdateTestServer& server, const QString& signerKey, const QDir& folder) {
    QNetworkAccessManager network;
    const LanguageTable builtInTexts;
    UpdateDownload job(network, UpdateAddresses(server.baseAddress(), QStringLiteral("Pelago2")), signerKey,
                       builtInTexts, folder);
    Outcome outcome;
    QObject::connect(&job, &UpdateDownload::fileArrived, [&](int number) { outcome.arrived.append(number); });
    // wait() counts only a signal that comes while it runs the event loop. So finished must not be
    // emitted inside start(), not even when no signer is configured, or the wait would time out
    // after 60 s.
    QSignalSpy finished(&job, &UpdateDownload::finished);
    job.start(kFiles);
    if (!finished.wait(60000)) return outcome;
    outcome.finished = true;
    outcome.ok = finished.at(0).at(0).toBool();
    outcome.failure = finished.at(0).at(1).toString();
    return outcome;
}

} // namespace

void TestUpdateDownload::oneFileFails_installationUnchanged_data() {
    QTest::addColumn<QString>("fault");
    // Entry 0 is expected first: {0} means the program had passed before the second file failed,
    // an empty list that the program itself was refused.
    QTest::addColumn<QList<int>>("arrived");
    QTest::addColumn<QString>("failure");
    const QString mismatch =
        QStringLiteral("%1 的签名与配置的签名者不符（由其他密钥签名，或签名后文件被改动），不予使用.");
    QTest::newRow("second file tampered") << "tampered" << QList<int>{0} << mismatch.arg("english.lag");
    QTest::newRow("second file not signed")
        << "unsigned" << QList<int>{0}
        << QStringLiteral("english.lag 没有签名文件 english.lag.sig，不予使用.");
    QTest::newRow("second file missing")
        << "missing" << QList<int>{0} << "english.lag：下载失败"; // in the built-in language
    QTest::newRow("signed by someone else") << "other signer" << QList<int>{} << mismatch.arg("Pelago2");
    QTest::newRow("no signer configured")
        << "no signer" << QList<int>{}
        << QStringLiteral(
               "未配置签名者（Dororo.ini 中 [SYSTEM] UPDATESIGNER 为空），无法验证 Pelago2，不予使用.");
}

void TestUpdateDownload::oneFileFails_installationUnchanged() {
    QFETCH(QString, fault);
    QFETCH(QList<int>, arrived);
    QFETCH(QString, failure);
    const test::TestSigner signer, other;
    test::UpdateTestServer server;
    QVERIFY(server.listen());
    publishSigned(server, fault == QLatin1String("other signer") ? other : signer, QStringLiteral("Pelago2"),
                  "new program");
    publishSigned(server, signer, QStringLiteral("english"), "new texts");
    // Publishing a path again replaces only its body, so the signature beside it still belongs to
    // "new texts".
    if (fault == QLatin1String("tampered"))
        server.publish(kServerFolder + QStringLiteral("english.zip"), "new texts, changed");
    if (fault == QLatin1String("unsigned"))
        server.withdraw(kServerFolder + QStringLiteral("english.zip.sig"));
    if (fault == QLatin1String("missing")) server.withdraw(kServerFolder + QStringLiteral("english.zip"));

    QTemporaryDir dir;
    const QDir folder(dir.path());
    writeFile(folder, QStringLiteral("Pelago2"), "old program");
    writeFile(folder, QStringLiteral("english.lag"), "old texts");
    const QMap<QString, QByteArray> before = contentsOf(folder);

    const Outcome outcome =
        download(server, fault == QLatin1String("no signer") ? QString() : signer.publicKeyBase64(), folder);
    // Checked first, because a timeout also leaves ok false and would pass the next line.
    QVERIFY(outcome.finished);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.failure, failure);
    QCOMPARE(outcome.arrived, arrived);
    // Even when entry 0 has arrived, no updtrun may be left behind: the snapshot holds just the
    // two old files.
    QCOMPARE(contentsOf(folder), before);
}

void TestUpdateDownload::allVerified_movedIntoPlace() {
    const test::TestSigner signer;
    test::UpdateTestServer server;
    QVERIFY(server.listen());
    publishSigned(server, signer, QStringLiteral("Pelago2"), "new program");
    publishSigned(server, signer, QStringLiteral("english"), "new texts");
    QTemporaryDir dir;
    const QDir folder(dir.path());
    writeFile(folder, QStringLiteral("Pelago2"), "old program");
    writeFile(folder, QStringLiteral("english.lag"), "old texts");
    writeFile(folder, QStringLiteral("updtrun"), "leftover");

    const Outcome outcome = download(server, signer.publicKeyBase64(), folder);
    QVERIFY(outcome.finished);
    QVERIFY(outcome.ok);
    QCOMPARE(outcome.arrived, (QList<int>{0, 2}));
    // Entry 00 waits as "updtrun" for the hand-over; the running program is not touched yet.
    const QMap<QString, QByteArray> expected{{QStringLiteral("Pelago2"), "old program"},
                                             {QStringLiteral("english.lag"), "new texts"},
                                             {QStringLiteral("updtrun"), "new program"}};
    QCOMPARE(contentsOf(folder), expected);
    // writeFile gives the leftover updtrun no execute permission, so the download itself has to
    // set it when it replaces that file.
    QVERIFY(QFile::permissions(folder.filePath(QStringLiteral("updtrun"))) & QFileDevice::ExeOwner);
}

QTEST_GUILESS_MAIN(TestUpdateDownload)
#include "test_update_download.moc"
