// The service menu's firmware entry: it waits for a connected logger, asks before it streams, shows
// the waiting window meanwhile and closes it at the end.
#include "app_fixture.h"
#include "simulated_transport.h"
#include "test_signer.h"

#include "common/profile_file.h"
#include "lang/language_table.h"
#include "service/firmware_controller.h"
#include "service/firmware_waiting_window.h"
#include "session/session.h"
#include "shell/app_shell.h"
#include "shell/build_profile.h"
#include "update/firmware/firmware_image.h"
#include "update/firmware/firmware_names.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;
using firmware::FirmwareUpdate;

namespace {

// Works like an application with one menu entry: the test triggers the entry, and the controller
// asks, updates and shows its window. The owner and the entry are declared before the controller
// that uses them, so they outlive it.
struct Rig {
    Rig()
        : shell(BuildProfile::pelagoB(), AppFolder(dir.path())), transport(logger),
          session(BuildProfile::pelagoB(), shell.settings(), language, shell.journal(), transport),
          entry(QStringLiteral("FirmWare")), controller(&entry, session, shell, language, &owner) {
        // Takes the place of a dialog, which would stop the test until someone clicked. It agrees
        // each time and keeps the text, so the number of questions can be checked.
        controller.setAsk([this](const QString& text) {
            questions << text;
            return true;
        });
        controller.update().setLoaderSettleMs(0);
        transport.setPorts({QStringLiteral("/dev/ttySIM0")});
        // Here the signer's key reaches the update through the settings file and not through a
        // direct call. It is written when the controller already exists, so the update test
        // depends on the key being read later than that.
        writeProfileString(shell.folder().settingsPath(), QStringLiteral("SYSTEM"),
                           QStringLiteral("UPDATESIGNER"), signer.publicKeyBase64());
    }
    void connect() {
        // Runs the connection exchanges to their end, so that the session knows the logger's
        // serial and version, and then stops the session. A test that wants no logger leaves this
        // call out.
        session.connectManual(QStringLiteral("/dev/ttySIM0"), QStringLiteral("9600"));
        QTRY_VERIFY(session.isBusy());
        for (int t = 0; session.isBusy() && t < 20000; ++t) {
            session.tick();
            settle();
        }
        session.quiet();
    }
    // Goes on until a round brings neither a reply nor a new write, since each delivered reply can
    // cause another write.
    void settle() {
        for (int round = 0; round < 100000; ++round) {
            const qsizetype before = transport.written().size();
            QCoreApplication::processEvents();
            const bool replies = transport.hasPendingReply();
            while (transport.hasPendingReply()) {
                transport.deliverNext();
                session.flushReceived();
            }
            if (!replies && transport.written().size() == before) return;
        }
    }

    QTemporaryDir dir;
    QWidget owner;
    AppShell shell;
    LanguageTable language;
    test::TestSigner signer;
    sim::VirtualLogger logger;
    test::SimulatedTransport transport;
    Session session;
    QAction entry;
    // The initializer runs between the entry's and the controller's, so the entry is hidden before
    // the controller sees it. If a test finds it visible, the controller has shown it.
    bool entryHidden = (entry.setVisible(false), true); // as the service menu keeps it
    FirmwareController controller;
    QStringList questions;
};

} // namespace

class TestFirmwareWindow : public QObject {
    Q_OBJECT
  private slots:
    void entry_shownButIdleWithoutLogger() {
        Rig rig;
        // The entry can be seen without a connection, but triggering it then starts nothing.
        QVERIFY(rig.entry.isVisible());
        rig.entry.trigger();
        QVERIFY(!rig.controller.update().isRunning());
    }

    void entry_asksShowsWaitingWindowAndClosesIt() {
        Rig rig;
        rig.connect();
        // The payload starts with the version the virtual logger reports afterwards.
        const QByteArray payload = QByteArray("\x02\x00\x00\x00", 4) + QByteArray(3000, '\x11');
        // The file must have the name that the update looks for and lie in the application folder.
        // The version in the image header and the one in the first payload bytes are set
        // separately and have to agree.
        QVERIFY(rig.signer.writeSigned(QDir(rig.dir.path()).filePath(firmware::imageFileName("0212345678")),
                                       firmware::buildImage("0212345678", "2.0.0.0", payload)));
        QSignalSpy page(&rig.controller, &FirmwareController::downloadPageRequested);
        QSignalSpy finished(&rig.controller.update(), &FirmwareUpdate::finished);
        QDialog* waiting = rig.controller.waitingWindow()->window();
        bool shownWhileStreaming = false;

        rig.entry.trigger();
        // The test makes the ticks itself, and the loop ends with the finished signal or after 500
        // of them.
        for (int t = 0; finished.isEmpty() && t < 500; ++t) {
            rig.controller.update().tick();
            rig.settle();
            // The window only counts while the loader is being spoken to. One visible tick is
            // enough, and the result is kept, because the window is closed again by the time the
            // loop ends.
            if (rig.controller.update().talksToLoader())
                shownWhileStreaming = shownWhileStreaming || waiting->isVisible();
        }

        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().value<FirmwareUpdate::Outcome>(), FirmwareUpdate::Outcome::Updated);
        QCOMPARE(page.count(), 1);
        QCOMPARE(rig.questions.size(), 1);
        QVERIFY(shownWhileStreaming);
        QCOMPARE(waiting->windowTitle(), QStringLiteral("Upgrading..."));
        QVERIFY(rig.controller.waitingWindow()->label()->text().startsWith("Please Wait ..."));
        // Closing may take a few turns of the event loop, so this waits for it instead of looking
        // once.
        QTRY_VERIFY(!waiting->isVisible());
        QCOMPARE(rig.logger.model().firmwareVersionText(), QStringLiteral("2.0.0.0"));
        // The window reads the logger again and shows the new version.
        for (int t = 0; rig.session.isBusy() && t < 20000; ++t) {
            // The test does not start this reading; it only supplies the ticks for the exchanges
            // that follow the update.
            rig.session.tick();
            rig.settle();
        }
        QCOMPARE(rig.session.instrument().firmwareVersion(), QStringLiteral("2.0.0.0"));
    }
};

// The rig creates widgets, which need a QApplication, so this is not the variant without a GUI.
QTEST_MAIN(TestFirmwareWindow)
#include "test_firmware_window.moc"
