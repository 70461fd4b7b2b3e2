// The firmware update against the in-process virtual logger and a local HTTP server: whole updates
// from a local and a fetched image, the images refused, the server down and the loader's faults.
#include "test_firmware_server.h"

#include "app_fixture.h"
#include "simulated_transport.h"
#include "test_signer.h"

#include "lang/language_table.h"
#include "link/command_set.h"
#include "session/session.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/journal.h"
#include "update/firmware/firmware_image.h"
#include "update/firmware/firmware_names.h"
#include "update/firmware/firmware_session_binding.h"
#include "update/firmware/firmware_update.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace pelago;
using namespace pelago::firmware;
using Outcome = FirmwareUpdate::Outcome;

namespace {

const QString kSerial = QStringLiteral("0212345678"); // the virtual logger's
const QString kNewVersion = QStringLiteral("1.9.0.0");

// A payload that starts with its version, where the virtual logger reads it from.
QByteArray payloadOf(int bytes, const QString& version = kNewVersion) {
    QByteArray p(bytes, '\0');
    const QStringList numbers = version.split(u'.');
    for (int i = 0; i < bytes; ++i)
        p[i] = i < 4 ? char(numbers.value(i).toInt()) : char(i * 13 + 5);
    return p;
}

// With the default 3000 bytes the file has 3106 and the stream 3004, which is 11 blocks of 256
// bytes and one of 188.
QByteArray newImage(int payloadBytes = 3000) {
    return buildImage(kSerial, kNewVersion, payloadOf(payloadBytes));
}

// A whole update in one object: the session and the update share one simulated line to the virtual
// logger, and the test moves time on by calling tick(). Members are built in the order they are
// declared and destroyed in reverse, so the session and the update, which hold references to those
// above them, must stay below them.
struct Rig {
    explicit Rig(sim::LoaderOptions loader = {})
        : logger(makeOptions(loader)), transport(logger),
          session(BuildProfile::pelagoB(), settings, language, journal, transport),
          update(session.instrument(), journal, language) {
        // Done in the body because the timer is declared after the update and exists only once all
        // members are built.
        bindToSession(update, session, timer);
        // Ticks here follow each other without real time between them, so the loader gets no
        // settling time either.
        update.setLoaderSettleMs(0);
        // The three fields are the image folder, the server's address and the key that signatures
        // are checked against. The tests that need a server or another key call this again before
        // run().
        update.setSource({folder.path(), QString(), signer.publicKeyBase64()});
        transport.setPorts({QStringLiteral("/dev/ttySIM0")});
        // The update needs a connected logger whose serial and version are known, so the
        // connection exchanges run to their end first. quiet() then stops the session, so that the
        // writes seen later come from the update.
        session.connectManual(QStringLiteral("/dev/ttySIM0"), QStringLiteral("9600"));
        QTRY_VERIFY(session.isBusy());
        runExchanges();
        session.quiet();
        // The question is answered from inside the signal, so the update goes on without a dialog.
        // The tick is kept to tell when the question came; -1 means that it was never asked.
        QObject::connect(&update, &FirmwareUpdate::questionAsked, &update, [this] {
            questionTick = ticks;
            update.answer(answerYes);
        });
        QObject::connect(&update, &FirmwareUpdate::finished, &update, [this](Outcome o, const QString& text) {
            outcome = o;
            message = text;
        });
    }
    // Static because the constructor calls it to build the logger, before the other members exist.
    static sim::VirtualLoggerOptions makeOptions(sim::LoaderOptions loader) {
        sim::VirtualLoggerOptions o;
        o.loader = loader;
        return o;
    }
    QString imagePath(bool second = false) const { return folder.filePath(imageFileName(kSerial, second)); }
    QStringList imagesLeft() const {
        // The second star also catches the signature files, so an empty list means that neither an
        // image nor its .sig is left. entryList() sorts by name, which puts the .obt before its
        // .obt.sig.
        return QDir(folder.path()).entryList({QStringLiteral("*.obt*")}, QDir::Files);
    }

    // Carries the line until nothing moves: queued "all written" notices and the logger's replies.
    void settle() {
        // The limit only keeps a line that never falls silent from hanging the test; normally the
        // loop ends at the return below.
        for (int round = 0; round < 100000; ++round) {
            const qsizetype before = transport.written().size();
            QCoreApplication::processEvents();
            // Noted before the replies are delivered, since afterwards none are pending. A round
            // that delivered something is followed by another one, because a reply can make the
            // session or the update write again.
            const bool replies = transport.hasPendingReply();
            while (transport.hasPendingReply()) {
                transport.deliverNext();
                session.flushReceived();
            }
            if (!replies && transport.written().size() == before) return;
        }
    }
    void runExchanges() {
        // One tick lets the session act and settle() carries what it wrote and the answers to it.
        // The loop ends as soon as the session has nothing more to do.
        for (int t = 0; session.isBusy() && t < 20000; ++t) {
            session.tick();
            settle();
        }
    }
    // Runs the update to its end, one tick after another; a fetch in flight is waited for.
    std::optional<Outcome> run(int maxTicks = 3000) {
        // The loop ends on an outcome, so a second run on the same rig must reset the last one
        // first; otherwise no tick is made and the old outcome comes back. If the limit is
        // reached, the result is empty and equals no outcome.
        update.start();
        // The counter is the member and not a local, because the question's handler reads it to
        // note its tick.
        for (ticks = 0; !outcome && ticks < maxTicks; ++ticks) {
            // A fetch still running after the wait shows as a missing or late outcome.
            if (update.fetch().isRunning())
                (void)QTest::qWaitFor([&] { return !update.fetch().isRunning(); }, 30000);
            update.tick();
            settle();
        }
        return outcome;
    }
    QList<QByteArray> writtenAfter(const QByteArray& marker) const {
        const QList<QByteArray>& w = transport.written();
        // Looks for the first write that starts with the marker and returns what was sent after
        // it. The list is empty both when the marker was never written and when nothing followed
        // it, so a test that expects data checks for that first.
        for (qsizetype i = 0; i < w.size(); ++i)
            if (w[i].startsWith(marker)) return w.mid(i + 1);
        return {};
    }
    // The lease was given back: the line is the session's again and its exchanges go out.
    bool lineBack() {
        // A line still on loan fails at once. Otherwise the connection sequence is started, and
        // one tick must put the identify command on the line as the last write. quiet() then stops
        // the sequence again, so the check leaves no exchange running.
        if (session.isLineLent()) return false;
        const qsizetype before = transport.written().size();
        session.startConnectionSequence();
        session.tick();
        const bool asked =
            transport.written().size() > before && transport.written().constLast() == command::identify();
        session.quiet();
        return asked;
    }
    // Compares only the start of each line, so a test can leave out details that follow in the
    // journal.
    bool logged(const QString& start) const {
        return std::any_of(journal.lines().cbegin(), journal.lines().cend(),
                           [&](const QString& line) { return line.startsWith(start); });
    }

    QTemporaryDir folder;
    test::TestSigner signer;
    AppSettings settings;
    LanguageTable language;
    Journal journal;
    sim::VirtualLogger logger;
    test::SimulatedTransport transport;
    Session session;
    FirmwareUpdate update;
    QTimer timer;
    bool answerYes = true;
    int ticks = 0;
    int questionTick = -1;
    std::optional<Outcome> outcome;
    QString message;
};

} // namespace

class TestFirmwareUpdate : public QObject {
    Q_OBJECT
  private slots:
    void localImage_streamedInBlocks_loggerReportsNewVersion_data() {
        QTest::addColumn<int>("payloadBytes");
        QTest::addColumn<QByteArray>("sizeAnswer");
        QTest::addColumn<QList<int>>("blocks");
        // The stream is 996 + 4 = 1000 bytes, which is 00 00 03 E8 with the high byte first, and
        // is sent as 3 * 256 + 232. The literal is split because the 2 would otherwise be read as
        // part of the hex escape, and the length 12 is given because the text contains zero bytes.
        QTest::newRow("1000 bytes to stream") << 996
                                              << QByteArray("upsize=\x00\x00\x03\xE8"
                                                            "2",
                                                            12)
                                              << QList<int>{256, 256, 256, 232};
        // 40000 + 4 = 40004 bytes, or 0x9C44: 156 full blocks make 39936 and the last one carries
        // the remaining 68.
        QList<int> blocks(156, 256);
        blocks << 68;
        QTest::newRow("a 40106-byte file") << 40000
                                           << QByteArray("upsize=\x00\x00\x9C\x44"
                                                         "2",
                                                         12)
                                           << blocks;
    }
    void localImage_streamedInBlocks_loggerReportsNewVersion() {
        QFETCH(int, payloadBytes);
        QFETCH(QByteArray, sizeAnswer);
        QFETCH(QList<int>, blocks);
        Rig rig;
        QVERIFY(rig.signer.writeSigned(rig.imagePath(), newImage(payloadBytes)));
        QSignalSpy closed(&rig.update, &FirmwareUpdate::waitingCloseRequested);

        QCOMPARE(rig.run(), Outcome::Updated);

        // After the upload command the first write must be the answer with the size, and what
        // follows it are the blocks. The sizes are compared as a list, so a missing, extra or
        // wrongly cut block shows.
        const QList<QByteArray> toLoader = rig.writtenAfter(QByteArray("\x01\x09uploadiap"));
        QVERIFY(!toLoader.isEmpty());
        QCOMPARE(toLoader.first(), sizeAnswer);
        QList<int> sizes;
        for (const QByteArray& block : toLoader.mid(1))
            sizes << int(block.size());
        QCOMPARE(sizes, blocks);
        QCOMPARE(rig.logger.model().firmwareVersionText(), kNewVersion);
        // The loader is spoken to at another speed, so the line must be back at the session's 9600
        // before the logger can be read again.
        QCOMPARE(rig.transport.baudRate(), 9600);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(rig.imagesLeft(), QStringList());
        QVERIFY(rig.logged(QStringLiteral("软件升级成功. ")));

        // Read again, the logger reports the new firmware.
        rig.session.startConnectionSequence();
        // The model already holds the new version; this checks that the session also learns it
        // over the line instead of keeping the one read before the update.
        rig.runExchanges();
        QCOMPARE(rig.session.instrument().firmwareVersion(), kNewVersion);
    }

    void image_refused_data() {
        // 0 unsigned, 1 other signer, 2 changed after signing, 3 foreign, 4 old, 5 .sig of 63 bytes,
        // 6 no signer configured, 7 over 64 KiB
        QTest::addColumn<int>("kind");
        // The file stays when the signature was right but the image does not suit this logger or
        // its loader. It goes when the signature cannot be confirmed or the version is not newer.
        QTest::addColumn<Outcome>("expected");
        QTest::addColumn<bool>("fileStays");
        QTest::addColumn<QString>("message"); // %1 the image file
        const QString mismatch =
            QStringLiteral("%1 的签名与配置的签名者不符（由其他密钥签名，或签名后文件被改动），不予使用.");
        QTest::newRow("unsigned") << 0 << Outcome::Damaged << false
                                  << QStringLiteral("%1 没有签名文件 %1.sig，不予使用.");
        QTest::newRow("signed by another key") << 1 << Outcome::Damaged << false << mismatch;
        QTest::newRow("changed after signing") << 2 << Outcome::Damaged << false << mismatch;
        QTest::newRow("made for another logger")
            << 3 << Outcome::Damaged << true
            << QStringLiteral("固件文件 %1 是为序列号 0299999123 的仪器制作的，不是本仪器（0212345678）.");
        QTest::newRow("not newer")
            << 4 << Outcome::NotNewer << false
            << QStringLiteral(
                   "当前 firmware 已经是最新版本. 固件文件 %1 的版本 1.8.0.4 不比仪器的 1.8.0.4 新.");
        QTest::newRow(".sig of 63 bytes") << 5 << Outcome::Damaged << false
                                          << QStringLiteral("%1 的签名文件 %1.sig 不是 64 字节，不予使用.");
        QTest::newRow("no signer configured")
            << 6 << Outcome::Damaged << false
            << QStringLiteral(
                   "未配置签名者（Dororo.ini 中 [SYSTEM] UPDATESIGNER 为空），无法验证 %1，不予使用.");
        QTest::newRow("over 64 KiB") << 7 << Outcome::Damaged << true
                                     << QStringLiteral(
                                            "固件文件 %1 超过 65536 字节（64 KiB），仪器的引导程序放不下.");
    }
    void image_refused() {
        QFETCH(int, kind);
        QFETCH(Outcome, expected);
        QFETCH(bool, fileStays);
        QFETCH(QString, message);
        Rig rig;
        const test::TestSigner other;
        QByteArray image = newImage();
        if (kind == 3) image = buildImage(QStringLiteral("0299999123"), kNewVersion, payloadOf(3000));
        if (kind == 4) image = buildImage(kSerial, QStringLiteral("1.8.0.4"), payloadOf(3000));
        if (kind == 7) image = newImage(70000);
        if (kind == 0) {
            QFile file(rig.imagePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(image);
        } else {
            // Foreign, old and oversized images carry a valid signature, so their refusal comes
            // from the image checks and not from the signature. Only kind 1 is signed with the
            // other key.
            QVERIFY((kind == 1 ? other : rig.signer).writeSigned(rig.imagePath(), image));
        }
        if (kind == 2) {
            // ReadWrite keeps the content, so one byte in the middle changes and the length stays
            // the same, while the .sig still belongs to the old bytes.
            QFile file(rig.imagePath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.seek(2000);
            file.write("X");
        }
        if (kind == 5) QVERIFY(QFile::resize(rig.imagePath() + QStringLiteral(".sig"), 63));
        if (kind == 6) rig.update.setSource({rig.folder.path(), QString(), QString()});

        QCOMPARE(rig.run(), expected);

        // arg() replaces every %1, so the texts that also name the .sig file get the path in both
        // places.
        QCOMPARE(rig.message, message.arg(rig.imagePath()));
        QVERIFY(rig.logged(rig.message));
        // A refused image must not get as far as the question, and nothing may reach the loader
        // after an upload command.
        QCOMPARE(rig.questionTick, -1);
        QVERIFY(rig.writtenAfter(QByteArray("\x01\x09uploadiap")).isEmpty());
        QCOMPARE(QFile::exists(rig.imagePath()), fileStays);
        QCOMPARE(rig.logger.model().firmwareVersionText(), QStringLiteral("1.8.0.4"));
    }

    void serverImage_fetchedWithSignature_andStreamed() {
        Rig rig;
        test::FileServer server;
        QVERIFY(server.listen());
        const QString path = QStringLiteral("/media/KV520/Firmware/0212345678.zip");
        const QByteArray image = newImage();
        // The server's file has a .zip name but holds the image bytes as they are, and the
        // signature is made over those same bytes.
        server.put(path, image);
        server.put(path + QStringLiteral(".sig"), rig.signer.sign(image));
        rig.update.setSource({rig.folder.path(), server.baseUrl(), rig.signer.publicKeyBase64()});

        QCOMPARE(rig.run(), Outcome::Updated);

        // The image is fetched first and its signature second, each of them once.
        QCOMPARE(server.requests(), (QStringList{path, path + QStringLiteral(".sig")}));
        QCOMPARE(rig.logger.model().firmwareVersionText(), kNewVersion);
        QCOMPARE(rig.imagesLeft(), QStringList());
    }

    void serverDown_after12sTheLocalImageIsUsed() {
        Rig rig;
        QString deadBase;
        {
            // The server lives only in this block. Its address stays behind with nobody listening
            // on it, so the fetch fails.
            test::FileServer gone;
            QVERIFY(gone.listen());
            deadBase = gone.baseUrl();
        }
        rig.update.setSource({rig.folder.path(), deadBase, rig.signer.publicKeyBase64()});
        QVERIFY(rig.signer.writeSigned(rig.imagePath(), newImage()));
        // Declining ends the update at the question, which is enough to show that the local image
        // was found and accepted.
        rig.answerYes = false;

        QCOMPARE(rig.run(), Outcome::Cancelled);

        QVERIFY(rig.logged(QStringLiteral("没有从网络上检测到更新的 firmware.")));
        // 60 ticks of 200 ms for the server, then file, check and question.
        QVERIFY2(rig.questionTick > FirmwareUpdate::kFetchWaitTicks,
                 qPrintable(QString::number(rig.questionTick)));
        // Declining keeps the verified image for a later update.
        QCOMPARE(rig.imagesLeft(), (QStringList{kSerial + ".obt", kSerial + ".obt.sig"}));
    }

    // The signature is checked on the bytes that were read, not on the file as it is later: an
    // unsigned image swapped in for a signed one after the signature file was made is never sent.
    void imageReplacedAfterReading_signatureCheckedOnReadBytes() {
        Rig rig;
        const QByteArray signedImage = newImage();
        // One byte longer than the signed image and otherwise built alike, so serial, version, CRC
        // and sum are in order and only the signature can refuse it.
        const QByteArray unsignedImage = buildImage(kSerial, kNewVersion, payloadOf(3001));
        QVERIFY(rig.signer.writeSigned(rig.imagePath(), signedImage));
        QFile image(rig.imagePath());
        QVERIFY(image.open(QIODevice::WriteOnly | QIODevice::Truncate));
        image.write(unsignedImage);
        image.close();
        rig.update.start();
        int t = 0;
        // Driven by hand and not by run(), since the file has to be swapped exactly when the image
        // has been read but not yet verified.
        for (; rig.update.state() != FirmwareUpdate::State::Verify && t < 500; ++t) {
            rig.update.tick();
            rig.settle();
        }
        QCOMPARE(rig.update.state(), FirmwareUpdate::State::Verify);
        // The signed image takes the file's place between reading and checking.
        QVERIFY(image.open(QIODevice::WriteOnly | QIODevice::Truncate));
        image.write(signedImage);
        image.close();
        // By now the file on disk matches its signature again. An update that read it a second
        // time would accept it, so the Damaged expected below shows that the first bytes are the
        // ones judged.
        for (; !rig.outcome && t < 3000; ++t) {
            rig.update.tick();
            rig.settle();
        }
        QCOMPARE(rig.outcome, std::optional<Outcome>(Outcome::Damaged));
        QCOMPARE(rig.questionTick, -1);
        QVERIFY(rig.writtenAfter(QByteArray("\x01\x09uploadiap")).isEmpty());
    }

    // The cable pulled while the loader takes the image: the update ends at once with the line
    // given back at 9,600 baud, and the session is no longer connected.
    void linePulledMidStream_endsAndGivesTheLineBack() {
        Rig rig;
        // The stream has 20004 bytes, so the plug is pulled after at least 4096 of them with most
        // of the image still to go.
        QVERIFY(rig.signer.writeSigned(rig.imagePath(), newImage(20000)));
        QSignalSpy lent(&rig.session, &Session::lineLentChanged);
        int baudWhenPulled = 0;
        QObject::connect(&rig.transport, &Transport::allBytesWritten, &rig.update, [&] {
            // The speed also serves as the flag: once it is no longer 0 the cable has been pulled,
            // and later notices do nothing.
            if (baudWhenPulled || rig.update.bytesSent() < 4096) return;
            baudWhenPulled = rig.transport.baudRate();
            rig.transport.unplug();
        });

        QCOMPARE(rig.run(), std::optional<Outcome>(Outcome::StreamStalled));
        QVERIFY(rig.ticks < FirmwareUpdate::kStreamSilenceTicks); // at once, not after the silence
        QCOMPARE(baudWhenPulled, FirmwareUpdate::kLoaderBaud);
        QVERIFY(rig.logged(QStringLiteral("固件更新没有完成")));
        QVERIFY(!rig.update.isRunning());
        QVERIFY(!rig.session.isLineLent());
        // Two changes, one when the line was lent to the update and one when it came back.
        QCOMPARE(lent.count(), 2);
        QCOMPARE(rig.transport.baudRate(), 9600);
        QVERIFY(!rig.session.connection().isConnected());
    }

    void loaderFaults_data() {
        QTest::addColumn<sim::LoaderOptions::Fault>("fault");
        QTest::addColumn<Outcome>("expected");
        QTest::addColumn<QString>("logStart");
        // Each row ties a fault to its outcome and to the start of the journal line it leaves. A
        // loader that refuses once still ends in Updated, because the update starts over by
        // itself.
        QTest::newRow("never wakes") << sim::LoaderOptions::Fault::Silent << Outcome::LoaderSilent << "超时.";
        QTest::newRow("no verdict after the stream")
            << sim::LoaderOptions::Fault::NoVerdict << Outcome::StreamStalled << "固件更新没有完成";
        // The line names the step the loader refused in: 14, the whole image sent.
        QTest::newRow("wrong once, then right")
            << sim::LoaderOptions::Fault::WrongOnce << Outcome::Updated << "软件升级过程出错，将重新升级. 14";
    }
    void loaderFaults() {
        QFETCH(sim::LoaderOptions::Fault, fault);
        QFETCH(Outcome, expected);
        QFETCH(QString, logStart);
        Rig rig(sim::LoaderOptions{fault});
        QVERIFY(rig.signer.writeSigned(rig.imagePath(), newImage()));
        QSignalSpy closed(&rig.update, &FirmwareUpdate::waitingCloseRequested);

        QCOMPARE(rig.run(), expected);

        QVERIFY(rig.logged(logStart));
        // The waiting window is asked to close once per update, also when the update failed or the
        // image had to be sent twice.
        QCOMPARE(closed.count(), 1);
        QCOMPARE(rig.transport.baudRate(), 9600);
        QVERIFY(!rig.update.isRunning());
        QVERIFY(rig.lineBack());
        // An update that did not succeed leaves the logger with the version it had before.
        QCOMPARE(rig.logger.model().firmwareVersionText(),
                 expected == Outcome::Updated ? kNewVersion : QStringLiteral("1.8.0.4"));
        if (expected == Outcome::Updated) {
            QCOMPARE(rig.imagesLeft(), QStringList());
            return;
        }
        // A failed update keeps the verified image: it can be tried again without the server.
        QCOMPARE(rig.imagesLeft(), (QStringList{kSerial + ".obt", kSerial + ".obt.sig"}));
        // Cleared because run() stops on any outcome that is set. With the question declined, the
        // second run goes through the checks again and ends before it reaches the faulty loader.
        rig.outcome.reset();
        rig.questionTick = -1;
        rig.answerYes = false;
        QCOMPARE(rig.run(), Outcome::Cancelled);
        QVERIFY(rig.questionTick >= 0); // verified again and offered
    }
};

QTEST_GUILESS_MAIN(TestFirmwareUpdate)
#include "test_firmware_update.moc"
