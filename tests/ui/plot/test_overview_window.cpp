/*
 * Drives a real overview window with synthetic mouse, wheel and key events and reads the results
 * back from its chart, its canvas and a signal. One long test goes through the gestures in turn on
 * the same window, so each step starts from the time span the step before left; the Home key
 * resets it in between. The data has one record a second, which makes a record's index equal to
 * its seconds after `kStart`.
 */
#include "lang/language_table.h"
#include "view/overview_canvas.h"
#include "view/overview_window.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;

namespace {
constexpr qint64 kStart = 1716684800; // 2024-05-26 00:53:20
constexpr int kRecords = 36000;       // ten hours, one a second
} // namespace

class OverviewWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString csv_;
    LanguageTable language_;

  private slots:
    void initTestCase() {
        csv_ = dir_.filePath(QStringLiteral("data.CSV"));
        // Depth is (pressure - 100) / 10, so record 0 has 150 kPa and 5.000 m. The empty fields
        // put depth in the seventh column, and the window must still find three series.
        QByteArray text = QStringLiteral("序号,时间,压力(kPa),温度(C),,,深度(m)\r\n").toUtf8();
        for (int r = 0; r < kRecords; ++r)
            text += QByteArray::number(r + 1) + ',' +
                    QDateTime::fromSecsSinceEpoch(kStart + r, Qt::UTC)
                        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                        .toLatin1() +
                    ',' + QByteArray::number(150 + 30 * std::sin(r / 2000.0), 'f', 3) + ',' +
                    QByteArray::number(12 + r / 10000.0, 'f', 3) + ",,," +
                    QByteArray::number((50 + 30 * std::sin(r / 2000.0)) / 10, 'f', 3) + "\r\n";
        QFile file(csv_);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    }

    void open_seriesWheelHomeClickAndDrag() {
        OverviewWindow window(language_);
        QVERIFY(window.open(csv_, {}));
        window.resize(1000, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(int(window.seriesBoxes().size()), 3);
        OverviewCanvas* canvas = window.canvas();
        OverviewChart* chart = window.chart();
        QCOMPARE(chart->fromSeconds(), double(kStart));
        QCOMPARE(chart->toSeconds(), double(kStart + kRecords - 1));

        // A wheel step up zooms in about the cursor; Home shows the whole record again.
        const QPoint middle(canvas->width() / 2, canvas->height() / 2);
        // Taken before the wheel event, since the zoom must leave this time under the same pixel.
        const double at = canvas->timeAt(middle.x());
        // An angle delta of 120 is one notch of a usual wheel.
        QWheelEvent wheel(middle, canvas->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        QVERIFY(std::abs((chart->toSeconds() - chart->fromSeconds()) -
                         (kRecords - 1) / OverviewCanvas::kWheelZoom) < 1e-6);
        QVERIFY(std::abs(canvas->timeAt(middle.x()) - at) < 1e-6);
        // The click check below counts on the full span being back.
        QTest::keyClick(canvas, Qt::Key_Home);
        QCOMPARE(chart->fromSeconds(), double(kStart));

        // A click jumps to the first record under the cursor.
        QSignalSpy chosen(&window, &OverviewWindow::recordChosen);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, middle);
        QCOMPARE(chosen.size(), 1);
        const qint64 record = chosen.first().first().toLongLong();
        const QRect plot = OverviewPainter::plotArea(canvas->size(), 3);
        // Index equals seconds here, so the cursor's time is rounded up to the next record: 500
        // pixels into a plot 900 wide is 19999.4 s, which gives record 20000.
        QCOMPARE(record, qint64(std::ceil(double(middle.x() - plot.left()) * (kRecords - 1) / plot.width())));

        // Dragging a rectangle zooms to its time span; the readout names the time under the mouse.
        const double t0 = canvas->timeAt(300), t1 = canvas->timeAt(500);
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseMove(canvas, QPoint(400, 250));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(500, 300));
        QVERIFY(std::abs(chart->fromSeconds() - t0) < 1e-6 && std::abs(chart->toSeconds() - t1) < 1e-6);
        QVERIFY(window.readoutLabel()->text().startsWith(QStringLiteral("2024-05-26")));
        QVERIFY(window.readoutLabel()->text().contains(QStringLiteral("深度(m): ")));

        // Unticking a series leaves it out of the picture.
        window.seriesBoxes()[1]->setChecked(false);
        QCOMPARE(int(chart->shown().size()), 2);

        // With the variable set, the run also saves a picture of the window, after putting back
        // the full span and the unticked series.
        const QString shot = qEnvironmentVariable("PELAGO_OVERVIEW_SHOT");
        if (!shot.isEmpty()) {
            QTest::keyClick(canvas, Qt::Key_Home);
            window.seriesBoxes()[1]->setChecked(true);
            window.grab().save(shot);
        }
    }
};

QTEST_MAIN(OverviewWindowTest)
#include "test_overview_window.moc"
