// The live group of the download page: captions and units by DIS_THIRD, the display switch and its
// colours, and the readings of a connected logger.
#include "app_fixture.h"
#include "connection_group.h"
#include "live/data_display_window.h"
#include "live/live_readings.h"
#include "live/monitor_window.h"
#include "main_window.h"
#include "pages/download_page.h"
#include "secondary_windows.h"
#include "session/session.h"
#include "shell/build_profile.h"
#include "simulated_transport.h"
#include "status_line.h"
#include "widgets/image_button.h"
#include "window_rig.h"

#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;

// One test reads what the settings alone decide, with no logger connected; the other goes through
// a whole session in order: refused switch-on, connecting, readings, fading, the curve window and
// switching off. Each step of that second test builds on the state the step before it left.
class LiveGroupTest : public QObject {
    Q_OBJECT

    struct Rig : test::WindowRig {
        // The settings text is handed over before the window exists, because captions, units and
        // the display switch are checked as they stand right after construction.
        explicit Rig(const QByteArray& settings) : WindowRig(BuildProfile::pelagoB(), settings) {}
        DownloadPage* page() const { return window->downloadPage(); }
        // Press and release hit the same point inside the widget, so this works for the clickable
        // captions as well as for the picture buttons.
        static void click(QWidget* w) {
            QTest::mousePress(w, Qt::LeftButton, {}, QPoint(2, 2));
            QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(2, 2));
        }
        // The switch shows as on only when both captions are red; one caption without red is
        // enough for false. The colour is looked up in the style sheet text, so setting it by
        // palette would go unnoticed here.
        bool shownOn() const {
            return page()->displayCaption()->styleSheet().contains(QLatin1String("red")) &&
                   page()->stopDisplayCaption()->styleSheet().contains(QLatin1String("red"));
        }
    };

  private slots:
    void captions_byThirdValueAndAutoDisplay_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("thirdCaption");
        QTest::addColumn<QString>("thirdUnit");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("column");  // the scrolling display's fourth column
        QTest::addColumn<QString>("monitor"); // the curve window's fourth box and curve
        // This row has no AUTODISPLAY key and expects the display on: a missing key counts as on,
        // and only the next row's AUTODISPLAY=0 turns it off.
        QTest::newRow("conductivity") << QByteArray("DIS_THIRD=1\r\n") << "电导率："
                                      << "ms/cm" << true << "COND"
                                      << "电导率";
        QTest::newRow("depth") << QByteArray("DIS_THIRD=2\r\n[SAVE]\r\nAUTODISPLAY=0\r\n") << "深度："
                               << "m" << false << "Depth"
                               << "深度";
        QTest::newRow("internal temperature") << QByteArray("DIS_THIRD=3\r\n") << "内部温度："
                                              << "℃" << true << "INT.TEMP"
                                              << "内部温度";
    }
    void captions_byThirdValueAndAutoDisplay() {
        QFETCH(QByteArray, settings);
        QFETCH(bool, on);
        Rig rig(settings);
        DownloadPage* page = rig.page();
        QCOMPARE(page->liveCaption(DownloadPage::LiveTemperature)->text(), QStringLiteral("温度："));
        QCOMPARE(page->liveCaption(DownloadPage::LivePressure)->text(), QStringLiteral("压力："));
        // QTEST fetches the expected value by its column name, which is why thirdCaption and
        // thirdUnit have no QFETCH of their own.
        QTEST(page->liveCaption(DownloadPage::LiveThird)->text(), "thirdCaption");
        QCOMPARE(page->liveCaption(DownloadPage::LiveTurbidity)->text(), QStringLiteral("浊度："));
        QCOMPARE(page->liveUnit(DownloadPage::LiveTemperature)->text(), QStringLiteral("C"));
        QCOMPARE(page->liveUnit(DownloadPage::LivePressure)->text(), QStringLiteral("kPa"));
        QTEST(page->liveUnit(DownloadPage::LiveThird)->text(), "thirdUnit");
        QCOMPARE(page->liveUnit(DownloadPage::LiveTurbidity)->text(), QStringLiteral("FTU"));
        // The switch itself and the colours that show it are checked separately, as either could
        // change without the other.
        QCOMPARE(rig.window->live().isDisplayOn(), on);
        QCOMPARE(rig.shownOn(), on);
        QCOMPARE(page->scrollingDisplayAction()->text(), QStringLiteral("滚动显示"));
        QCOMPARE(page->curveDisplayAction()->text(), QStringLiteral("曲线显示"));
        // The monitor windows label the third value by what it holds.
        QFETCH(QString, column);
        QFETCH(QString, monitor);
        const QString header = rig.window->secondaryWindows()->liveText->header()->text();
        // The blank before the column name makes it match as a whole word at the end of the
        // header, for instance " COND".
        QVERIFY2(header.startsWith(QStringLiteral("  PRES")) && header.endsWith(QStringLiteral(" ") + column),
                 qPrintable(header));
        QCOMPARE(rig.window->secondaryWindows()->liveMonitor->thirdCaption()->text(), monitor);
    }

    void displayButtons_switchAndShowReadings() {
        Rig rig("DIS_THIRD=2\r\n[SAVE]\r\nAUTODISPLAY=0\r\n");
        // Clicks wait until the start-up timer has run out, so that start-up work cannot overwrite
        // the message checked below.
        QTRY_VERIFY(!rig.window->timers().startup.isActive());
        DownloadPage* page = rig.page();
        // Without a logger "显示" only says so.
        Rig::click(page->displayCaption());
        QVERIFY(!rig.window->live().isDisplayOn());
        QCOMPARE(rig.window->statusLine()->messageField()->text(),
                 rig.window->language().text(QStringLiteral("COMLINK"), QStringLiteral("com_mac_notlink")));

        rig.window->session().portScan().setPorts({QStringLiteral("/dev/ttySIM0")}, 0);
        Rig::click(rig.window->connectionGroup()->connectButton());
        // The same click that was refused above is accepted only with a connection, so the test
        // waits for the session to report one.
        QTRY_VERIFY_WITH_TIMEOUT(rig.window->session().connection().isConnected(), 10000);
        Rig::click(page->displayCaption());
        QVERIFY(rig.window->live().isDisplayOn());
        QVERIFY(rig.shownOn());
        // The readings arrive once a second, the depth from the pressure shown.
        QTRY_VERIFY_WITH_TIMEOUT(!page->liveValue(DownloadPage::LiveTemperature)->text().isEmpty(), 10000);
        // This is a reference to the live fields, not a copy. No event loop runs between here and
        // the comparisons, so labels and fields belong to the same reading.
        const LiveFields& f = rig.window->live().fields();
        QCOMPARE(page->liveValue(DownloadPage::LivePressure)->text(), f.pressure);
        QCOMPARE(page->liveValue(DownloadPage::LiveThird)->text(), f.third);
        QCOMPARE(page->liveValue(DownloadPage::LiveTurbidity)->text(), f.turbidity);
        // Worked from the pressure text: 200 kPa would give (200 - 100) / 1.025 / 9.8 = 9.955 m.
        // The 100, 1.025 and 9.8 are the default correction, density and gravity, so changing a
        // default changes this line too.
        QCOMPARE(f.third, QString::number((f.pressure.toDouble() - 100.0) / 1.025 / 9.8, 'f', 3));
        const QColor faded(0xa0, 0xa0, 0xa0);
        const auto colourOf = [page](DownloadPage::LiveField v) {
            return page->liveValue(v)->palette().color(QPalette::WindowText);
        };
        // Fresh readings must not have the faded colour yet, or the wait for fading further down
        // would prove nothing.
        QVERIFY(colourOf(DownloadPage::LivePressure) != faded);
        // The panel's size as the window scales it (larger than the application's here).
        QFont liveFont = page->livePanel()->font();
        // Five points above the application's size, so a label that fell back to the application
        // font would be told apart.
        liveFont.setPointSize(QApplication::font().pointSize() + 5);
        page->livePanel()->setFont(liveFont);
        // Readings that stopped coming three seconds ago fade, in the size of the live panel.
        const QDateTime later = rig.window->live().readingTime().addMSecs(LiveReadings::kStaleAfterMs + 1000);
        // Moves the clock instead of waiting: the time returned stays one second past the
        // staleness limit, counted from the last reading. The lambda holds its own copy of the
        // time.
        rig.window->live().setClock([later] { return later; });
        rig.window->live().stop();
        // Only the first colour needs polling; the third value must have faded in the same pass.
        QTRY_COMPARE(colourOf(DownloadPage::LivePressure), faded);
        QCOMPARE(colourOf(DownloadPage::LiveThird), faded);
        QCOMPARE(page->liveValue(DownloadPage::LivePressure)->font().pointSize(), liveFont.pointSize());
        // A faded value still follows the panel when the window scales its fonts again.
        liveFont.setPointSize(liveFont.pointSize() + 3);
        page->livePanel()->setFont(liveFont);
        QCOMPARE(page->liveValue(DownloadPage::LivePressure)->font().pointSize(), liveFont.pointSize());

        // The curve window names the fourth curve by what its series holds: a combined reading
        // puts the conductivity there, whatever the third value shown.
        QVERIFY(rig.window->session().instrument().combinedReading());
        page->curveDisplayAction()->trigger();
        MonitorWindow* curve = rig.window->secondaryWindows()->liveMonitor;
        QTRY_VERIFY(curve->isVisible());
        QCOMPARE(curve->thirdSeriesChoice()->text(), QStringLiteral("电导率曲线"));
        // The caption, unlike the curve's name, still follows DIS_THIRD=2 and says depth.
        QCOMPARE(curve->thirdCaption()->text(), QStringLiteral("深度"));
        curve->close();

        // Switching off must clear both the state and the red captions, even though the logger is
        // still connected.
        Rig::click(page->stopDisplayCaption());
        QVERIFY(!rig.window->live().isDisplayOn());
        QVERIFY(!rig.shownOn());
    }
};

QTEST_MAIN(LiveGroupTest)
#include "test_live_group.moc"
