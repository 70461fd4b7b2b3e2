/*
 * Checks how the live ring becomes a drawable curve and how a mouse drag holds an earlier stretch
 * of it. record() fills a fresh LiveHistory with stamped values, planCurve() turns the window that
 * ends at the ring position into points, value limits and time labels, and the tests compare these
 * with figures that follow from the recorded ramp. The stamp decides whether a slot takes part, so
 * the curve is empty after LiveRing::fill() although the slots hold values. The hold tests need no
 * history: they drive CurveHold through press, release and tick.
 */
#include "live/curve_hold.h"
#include "live/live_ring.h"
#include "live/monitor_curve.h"

#include <QtTest>

using namespace pelago;

namespace {

// Stamps `count` readings one second apart ending at the ring position, from `first` on.
void record(LiveHistory& h, int endPosition, int count, const QDateTime& first, double pressure) {
    for (int i = 0; i < count; ++i) {
        // The remainder of a negative number is negative in C++, hence the added capacity and the
        // second remainder. With endPosition 9 and count 20 the first slot is 9 - 20 + 1 = -10,
        // which becomes 99990.
        const int slot = ((endPosition - count + 1 + i) % LiveHistory::kCapacity + LiveHistory::kCapacity) %
                         LiveHistory::kCapacity;
        h.stamps[slot] = first.addSecs(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        h.pressure[slot] = pressure + i;
        h.temperature[slot] = 20.0 - i * 0.5;
        h.third[slot] = 0;
    }
    h.position = endPosition;
}

// Two seconds before a full five minutes, so the first time label falls at x = 2.
const QDateTime kFirst(QDate(2026, 12, 16), QTime(10, 4, 58));

} // namespace

class TestMonitorCurve : public QObject {
    Q_OBJECT
  private slots:
    void range_perSeries_data();
    void range_perSeries();
    void onlyStampedSlotsTakePart();
    void wrapAtRingEnd_continuesSeamlessly();
    void timeLabels_everyFiveMinutes();
    void offset_showsEarlierStretch();
    void clear_fillsSeriesAndForgetsStamps();
    void hold_dragHoldsTenTicksThenGoesLive();
    void hold_escapeAndRightButton();
};

void TestMonitorCurve::range_perSeries_data() {
    QTest::addColumn<int>("series");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");
    // Pressures 100..104, temperatures 20 down to 18.
    QTest::newRow("pressure, three thousandths") << int(CurveSeries::Pressure) << 99.7 << 104.312;
    // The margin is a share of each limit: 18 * 0.999 = 17.982 and 20 * 1.001 = 20.02. The
    // pressure uses 0.003 in the same way. At a flat zero such a share is zero too, hence the unit
    // range in the last row.
    QTest::newRow("temperature, one thousandth") << int(CurveSeries::Temperature) << 17.982 << 20.02;
    QTest::newRow("conductivity from 0 to max + 2") << int(CurveSeries::Conductivity) << 0.0 << 2.0;
    QTest::newRow("flat zero gets a unit range") << int(CurveSeries::InternalTemperature) << -0.5 << 0.5;
}

void TestMonitorCurve::range_perSeries() {
    QFETCH(int, series);
    QFETCH(double, bottom);
    QFETCH(double, top);
    LiveHistory h;
    record(h, 500, 5, kFirst, 100);
    // The window of 400 slots is far wider than the five stamped ones; the rest must give no
    // points.
    const CurvePlan plan = planCurve(h, CurveSeries(series), 400);
    QCOMPARE(plan.points.size(), 5);
    QVERIFY(qAbs(plan.bottom - bottom) < 1e-9);
    QVERIFY(qAbs(plan.top - top) < 1e-9);
    QCOMPARE(plan.bandLimits.front(), std::round(bottom * 1000) / 1000);
    QCOMPARE(plan.bandLimits.back(), std::round(top * 1000) / 1000);
    // Entry 3 is the middle of the range, rounded to thousandths like the ends: for the pressure
    // (99.7 + 104.312) / 2 = 102.006.
    QVERIFY(qAbs(plan.bandLimits[3] - std::round((bottom + top) / 2 * 1000) / 1000) < 1e-9);
}

void TestMonitorCurve::onlyStampedSlotsTakePart() {
    LiveHistory h;
    record(h, 99, 100, kFirst, 100);
    h.stamps[50].clear();  // never stamped
    h.pressure[50] = 5000; // would widen the range if it took part
    const CurvePlan plan = planCurve(h, CurveSeries::Pressure, 100);
    QCOMPARE(plan.points.size(), 99);
    // The highest stamped pressure is 199, so the top is 199 * 1.003 = 199.597; the 5000 would
    // lift it far above 200.
    QVERIFY(plan.top < 200);
    // The newest sample sits at the right edge, the gap keeps its place.
    QCOMPARE(plan.points.back().x, 99);
    QCOMPARE(plan.points.back().slot, 99);
    QCOMPARE(plan.points.at(50).x, 51);
}

void TestMonitorCurve::wrapAtRingEnd_continuesSeamlessly() {
    LiveHistory h;
    record(h, 9, 20, kFirst, 100); // slots 99,990..99,999 then 0..9
    const CurvePlan plan = planCurve(h, CurveSeries::Pressure, 20);
    QCOMPARE(plan.points.size(), 20);
    QCOMPARE(plan.points.front().slot, 99990);
    QCOMPARE(plan.points.at(10).slot, 0);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(plan.points.at(i).value, 100.0 + i); // one rising line across the wrap
}

void TestMonitorCurve::timeLabels_everyFiveMinutes() {
    LiveHistory h;
    record(h, 700, 601, kFirst, 100); // 10:04:58 .. 10:14:58
    const CurvePlan plan = planCurve(h, CurveSeries::Pressure, 601);
    // 10:15 would fall at x = 602, past the last reading at x = 600, so two labels remain.
    QCOMPARE(plan.timeLabels.size(), 2);
    QCOMPARE(plan.timeLabels.at(0).text, QStringLiteral("10:05"));
    QCOMPARE(plan.timeLabels.at(0).x, 2);
    QCOMPARE(plan.timeLabels.at(1).text, QStringLiteral("10:10"));
    QCOMPARE(plan.timeLabels.at(1).x, 302);
}

void TestMonitorCurve::offset_showsEarlierStretch() {
    LiveHistory h;
    record(h, 1000, 1000, kFirst, 0);
    // The offset counts slots back from the position: 1000 - 250 = 750. Slot 1 holds 0, so slot
    // 750 holds 749.
    const CurvePlan plan = planCurve(h, CurveSeries::Pressure, 100, 250);
    QCOMPARE(plan.points.back().slot, 750);
    QCOMPARE(plan.points.back().value, 749.0);
}

void TestMonitorCurve::clear_fillsSeriesAndForgetsStamps() {
    LiveHistory h;
    record(h, 10, 11, kFirst, 100);
    // The arguments are temperature, pressure, third. Slot 54321 was never recorded and must be
    // filled as well.
    LiveRing(h).fill(21.5, 101.3, 3.25);
    QVERIFY(planCurve(h, CurveSeries::Pressure, 1000).isEmpty());
    for (int slot : {0, 10, 54321, LiveHistory::kCapacity - 1}) {
        QCOMPARE(h.temperature[slot], 21.5);
        QCOMPARE(h.pressure[slot], 101.3);
        QCOMPARE(h.third[slot], 3.25);
        QVERIFY(h.stamps[slot].isEmpty());
    }
}

void TestMonitorCurve::hold_dragHoldsTenTicksThenGoesLive() {
    CurveHold hold;
    hold.press(300);
    QVERIFY(!hold.release(280)); // dragged left past the newest: nothing to hold
    QCOMPARE(hold.offset(), 0);
    hold.press(100);
    QVERIFY(hold.release(160));
    QCOMPARE(hold.offset(), 60);
    hold.press(0);
    QVERIFY(hold.release(200000)); // a second drag adds up, within the ring
    // 60 + 200000 is cut to the limit.
    QCOMPARE(hold.offset(), CurveHold::kMaxOffset);
    for (int tick = 1; tick < CurveHold::kHoldTicks; ++tick)
        QVERIFY(!hold.tick());
    QVERIFY(hold.tick()); // tenth tick: live again
    QCOMPARE(hold.offset(), 0);
    QVERIFY(!hold.isHeld());
    QVERIFY(hold.tick());
}

void TestMonitorCurve::hold_escapeAndRightButton() {
    CurveHold hold;
    // The result tells the caller whether Escape was used up by ending a hold.
    QVERIFY(!hold.escape()); // nothing held: Escape closes the window
    hold.press(0);
    hold.release(40);
    QVERIFY(hold.escape());
    QCOMPARE(hold.offset(), 0);
    hold.press(0);
    hold.release(40);
    hold.letGo();
    QVERIFY(!hold.isHeld());
    // After letGo() the first tick already reports live, with no wait for the hold to run out.
    QVERIFY(hold.tick());
}

QTEST_GUILESS_MAIN(TestMonitorCurve)
#include "test_monitor_curve.moc"
