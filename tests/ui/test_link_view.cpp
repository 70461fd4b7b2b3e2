/*
 * Plays the user at the main window while an in-process virtual logger answers over a simulated
 * transport. A test builds a Rig, connects with mouse clicks or sets the instrument state
 * directly, and then reads the labels of the status line and the download page. Values that travel
 * over the link arrive while the event loop runs, so they are polled with the QTRY macros; effects
 * of a direct call are compared at once. What the window sent is checked in the bytes the
 * transport recorded.
 */
#include "app_fixture.h"
#include "clock_confirm_dialog.h"
#include "connection_group.h"
#include "link/command_set.h"
#include "main_window.h"
#include "pages/download_page.h"
#include "session/session.h"
#include "shell/build_profile.h"
#include "simulated_transport.h"
#include "status_line.h"
#include "widgets/image_button.h"
#include "window_rig.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;

// The main window connected by hand to the in-process virtual logger.
class LinkViewTest : public QObject {
    Q_OBJECT

    struct Rig : test::WindowRig {
        explicit Rig(sim::VirtualLoggerOptions options = {})
            : WindowRig(BuildProfile::pelagoB(), {}, options) {}
        // The start-up timer has to run out first, and the port list is filled by hand so that
        // there is a port to connect to. A failed wait leaves only this helper, not the test that
        // called it.
        void connectByHand() {
            QTRY_VERIFY(!window->timers().startup.isActive());
            window->session().portScan().setPorts({QStringLiteral("/dev/ttySIM0")}, 0);
            ImageButton* connect = window->connectionGroup()->connectButton();
            QTest::mousePress(connect, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseRelease(connect, Qt::LeftButton, {}, QPoint(5, 5));
        }
    };

  private slots:
    void workStateField_colouredByState_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("recording") << 0x40 << QColor(Qt::green);
        QTest::newRow("waiting") << 0x20 << QColor(Qt::yellow);
        // 0x60 is 0x40 and 0x20 together; with both bits set the waiting colour wins over the
        // recording one.
        QTest::newRow("recording and waiting: waiting") << 0x60 << QColor(Qt::yellow);
        QTest::newRow("stopped") << 0x00 << QColor(Qt::red);
    }
    void workStateField_colouredByState() {
        QFETCH(int, bits);
        QFETCH(QColor, colour);
        Rig rig;
        StatusLine* status = rig.window->statusLine();
        QVERIFY(!status->workStateColour().isValid()); // nothing known yet
        // No link is needed here: the state goes straight into the session, and the status line
        // must have followed by the time the call returns.
        rig.window->session().instrument().setWorkState(quint8(bits), QStringLiteral("state"));
        QCOMPARE(status->workStateField()->text(), QStringLiteral("state"));
        QCOMPARE(status->workStateColour(), colour);
    }

    void manualConnection_fillsDownloadPageAndStatusLine() {
        Rig rig;
        rig.connectByHand();
        DownloadPage* page = rig.window->downloadPage();
        QTRY_COMPARE_WITH_TIMEOUT(page->field(DownloadPage::SerialNumber)->text(),
                                  QStringLiteral("0212345678"), 10000);
        // The second wait lets the rest of the answers come in. Hardware, firmware, memory and
        // clock below are compared without a retry, so they must be on the page by the time the
        // maximum pressure is.
        QTRY_VERIFY_WITH_TIMEOUT(!page->field(DownloadPage::MaxPressure)->text().isEmpty(), 10000);
        QCOMPARE(page->field(DownloadPage::Hardware)->text(), QStringLiteral("3.2.0.1"));
        QCOMPARE(page->field(DownloadPage::Firmware)->text(), QStringLiteral("1.8.0.4"));
        QCOMPARE(page->field(DownloadPage::Memory)->text(), QStringLiteral("256 MiB"));
        QVERIFY(!page->field(DownloadPage::Clock)->text().isEmpty());
        QTRY_COMPARE(page->batteryLabel()->text(), QStringLiteral("75%"));
        QVERIFY(!page->batteryIcon()->pixmap().isNull());
        QCOMPARE(rig.window->statusLine()->linkStateField()->text(),
                 rig.window->language().text(QStringLiteral("COMLINK"), QStringLiteral("com_link_ok")));
        QVERIFY(rig.window->statusLine()->connectionField()->text().contains(QStringLiteral("/dev/ttySIM0")));
        QVERIFY(page->log()->toPlainText().contains(QStringLiteral("75%")));

        // Disconnecting says goodbye to the adapter and shows "not connected".
        ImageButton* disconnect = rig.window->connectionGroup()->disconnectButton();
        QTest::mousePress(disconnect, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(disconnect, Qt::LeftButton, {}, QPoint(5, 5));
        // The goodbye must have been written by the time the release returns, hence no retry;
        // closing the port may take further turns of the event loop.
        QVERIFY(rig.transport.written().contains(command::adapterDisconnect()));
        QTRY_VERIFY(!rig.transport.isOpen());
        QCOMPARE(rig.window->statusLine()->linkStateField()->text(),
                 rig.window->language().text(QStringLiteral("COMLINK"), QStringLiteral("com_link_not")));
    }

    void clockBehind_confirmationWindowSetsClock() {
        sim::VirtualLoggerOptions options;
        // Well beyond the five minutes: the real clock's fraction of a second must not matter here.
        options.logger.clockOffsetSeconds = -310;
        Rig rig(options);
        bool asked = false;
        // The dialog is modal, so it is answered from a timer, which also fires while the test is
        // stuck in a wait. The timer starts before connecting and keeps looking every 20 ms until
        // the dialog is up.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            auto* dialog = qobject_cast<ClockConfirmDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            asked = true;
            QTest::mousePress(dialog->okButton(), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseRelease(dialog->okButton(), Qt::LeftButton, {}, QPoint(5, -3)); // 3 px above counts
        });
        poll.start(20);
        rig.connectByHand();
        QTRY_VERIFY_WITH_TIMEOUT(asked, 15000);
        // The correction writes the clock on its first tick once the line is free.
        QTRY_VERIFY_WITH_TIMEOUT(
            rig.transport.written().contains(command::setClock(QDateTime::currentDateTime())) ||
                rig.transport.written().contains(command::setClock(QDateTime::currentDateTime().addSecs(-1))),
            3000);
        // The quiet ten minutes started with the answer; the window's one-second timer may have ticked
        // a few times since, on a busy machine.
        const int countdownS = rig.window->session().clockCheck().correctionCountdownS();
        // Accepts 596 to 600 seconds.
        QVERIFY2(countdownS > 600 - 5 && countdownS <= 600, qPrintable(QString::number(countdownS)));
    }
};

QTEST_MAIN(LinkViewTest)
#include "test_link_view.moc"
