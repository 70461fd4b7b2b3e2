/*
 * Tests the scrolling list of readings and the curve monitor without a logger or a main window.
 * The list is moved by calling its scroll step by hand, so positions can be checked pixel by
 * pixel. The monitor works on a history that the test owns and fills beforehand; the window reads
 * its curve from there and also writes to it when the history is cleared. The monitor is resized
 * and shown before mouse, key or hint positions are used.
 */
#include "live/curve_canvas.h"
#include "live/data_display_window.h"
#include "live/monitor_window.h"
#include "shell/live_history.h"

#include <QLabel>
#include <QRadioButton>
#include <QtTest>

using namespace pelago;

namespace {

// Readings one second apart up to the ring position 500, pressure rising by 1 kPa a reading.
void fill(LiveHistory& h) {
    const QDateTime first(QDate(2026, 12, 16), QTime(9, 0, 0));
    // Slot 500 is filled too: it is stamped 09:08:20 and holds 100 + 500 = 600 kPa, which the hint
    // test expects. The position set below is thus the last slot filled, not the next free one.
    for (int slot = 0; slot <= 500; ++slot) {
        h.stamps[slot] = first.addSecs(slot).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        h.pressure[slot] = 100 + slot;
        h.temperature[slot] = 15;
        h.third[slot] = 2.5;
    }
    h.position = 500;
}

} // namespace

class TestLiveWindows : public QObject {
    Q_OBJECT
  private slots:
    void dataDisplay_lineLeavingTopTakesNewestReading() {
        DataDisplayWindow window;
        window.setNewestLine(QStringLiteral(" 101.300           0.000"));
        const QList<QLabel*>& lines = window.lines();
        for (int step = 0; step < DataDisplayWindow::kLineHeight; ++step)
            window.scrollStep();
        QCOMPARE(lines.at(0)->y(), -DataDisplayWindow::kLineHeight);
        QVERIFY(lines.at(0)->text().isEmpty()); // still on its way out
        // This one extra step makes the top line wrap. It lands one pixel above the bottom place
        // because the lines have moved on by that pixel, so the spacing stays even, and it takes
        // the newest text at that moment.
        window.scrollStep();
        QCOMPARE(lines.at(0)->y(), (DataDisplayWindow::kLines - 1) * DataDisplayWindow::kLineHeight - 1);
        QCOMPARE(lines.at(0)->text(), QStringLiteral(" 101.300           0.000"));
        QVERIFY(lines.at(1)->text().isEmpty());
        QCOMPARE(lines.at(1)->y(), DataDisplayWindow::kLineHeight - 16);
    }

    void monitor_dragHoldsEarlierStretchEscapeReleasesThenCloses() {
        LiveHistory history;
        fill(history);
        MonitorWindow window(history);
        window.resize(700, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.selectSeries(CurveSeries::Pressure);
        CurveCanvas* canvas = window.canvas();
        QCOMPARE(canvas->plan().points.back().slot, 500);

        // Dragging right brings back earlier readings, one slot per pixel here: 320 - 200 = 120,
        // so the newest slot shown goes from 500 to 380.
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(200, 50));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(320, 50));
        QVERIFY(window.hold().isHeld());
        QCOMPARE(canvas->plan().points.back().slot, 380);
        window.redrawTick(); // held: the live curve does not come back
        QCOMPARE(canvas->plan().points.back().slot, 380);

        // Escape has two stages. While a stretch is held it only releases the hold and the live
        // curve returns; with nothing held it closes the window.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
        QCOMPARE(canvas->plan().points.back().slot, 500);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    void monitor_hintClearAndClose() {
        LiveHistory history;
        fill(history);
        MonitorWindow window(history);
        window.resize(700, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.selectSeries(CurveSeries::InternalTemperature);
        const CurvePoint newest = window.canvas()->plan().points.back();
        QCOMPARE(window.hintAt(CurveCanvas::kLeftMargin + 1 + newest.x),
                 QStringLiteral("2026-12-16 09:08:20\n压力： 600.000\n电导率： 2.500"));

        window.setValues(QStringLiteral("21.50"), QStringLiteral("101.30"), QString(),
                         QStringLiteral("3.25"));
        // Clearing does not write zeros: the slots take the values last set. The samples lie at
        // the start, inside the filled part and far beyond it. The empty stamps are what marks the
        // slots as unused, and the plan has no points left.
        window.clearHistory();
        QCOMPARE(history.pressure[77], 101.3);
        QCOMPARE(history.temperature[99999], 21.5);
        QCOMPARE(history.third[0], 3.25);
        QVERIFY(history.stamps[500].isEmpty());
        QVERIFY(window.canvas()->plan().isEmpty());

        // Closing also puts the series back to temperature, so the choice made above does not
        // survive.
        window.close();
        QCOMPARE(window.series(), CurveSeries::Temperature);
    }
};

QTEST_MAIN(TestLiveWindows)
#include "test_live_windows.moc"
