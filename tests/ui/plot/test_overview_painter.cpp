#include "plot/overview_chart.h"
#include "plot/overview_painter.h"
#include "plot/time_ticks.h"
#include "view/series_summary.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace pelago;

namespace {

constexpr qint64 kStart = 1716684800; // 2024-05-26 00:53:20

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Known records: one a second, a pressure with sharp spikes (so that columns differ a lot) and a
// temperature on an axis of its own. Returns the values per record.
QByteArray knownCsv(int count, std::vector<double>& pressure, std::vector<double>& temperature) {
    QByteArray text = QStringLiteral("序号,时间,压力(kPa),温度(C),,,\r\n").toUtf8();
    for (int r = 0; r < count; ++r) {
        const double p =
            std::round((150 + 40 * std::sin(r / 300.0) + (r % 97 == 0 ? 30 : 0) - (r % 61 == 0 ? 20 : 0)) *
                       1e3) /
            1e3;
        const double t = std::round((10 + r / 1000.0) * 1e3) / 1e3;
        pressure.push_back(p);
        temperature.push_back(t);
        text += QByteArray::number(r + 1) + ',' +
                QDateTime::fromSecsSinceEpoch(kStart + r, Qt::UTC)
                    .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                    .toLatin1() +
                ',' + QByteArray::number(p, 'f', 3) + ',' + QByteArray::number(t, 'f', 3) + ",,,\r\n";
    }
    return text;
}

} // namespace

class OverviewPainterTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString csv_;
    std::vector<double> pressure_, temperature_;
    SeriesSummary summary_;

  private slots:
    void initTestCase() {
        csv_ = dir_.filePath(QStringLiteral("data.CSV"));
        QVERIFY(writeFile(csv_, knownCsv(20000, pressure_, temperature_)));
        QVERIFY(summary_.ensure(csv_));
    }

    // Every pixel column of the drawn chart holds the true minimum and maximum of its records: the
    // series' stroke in that column runs exactly from the row of the maximum to that of the minimum.
    void paint_columnsHoldTrueMinAndMax_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("from"); // seconds after the first record
        QTest::addColumn<double>("to");
        QTest::newRow("whole, 1600x900") << QSize(1600, 900) << 0.0 << 19999.0;
        QTest::newRow("whole, small") << QSize(300, 200) << 0.0 << 19999.0;
        QTest::newRow("zoomed, fewer records than columns") << QSize(900, 500) << 1234.0 << 1534.0;
        QTest::newRow("past the end") << QSize(640, 480) << 15000.0 << 30000.0;
    }
    void paint_columnsHoldTrueMinAndMax() {
        QFETCH(QSize, size);
        QFETCH(double, from);
        QFETCH(double, to);
        OverviewChart chart(summary_);
        QCOMPARE(int(chart.allSeries().size()), 2);
        QCOMPARE(chart.allSeries()[0].unit, QStringLiteral("kPa"));
        QCOMPARE(chart.allSeries()[1].unit, QStringLiteral("C"));
        chart.setSpan(kStart + from, kStart + to);
        for (int shown : {0, 1}) {
            chart.setShown({shown});
            const OverviewPicture picture = chart.picture(size);
            const QImage image = OverviewChart::render(size, picture);
            const QRect plot = OverviewPainter::plotArea(size, 1);
            QCOMPARE(picture.envelopes.width, plot.width());
            const ValueAxis axis = OverviewPainter::axesFor(picture, plot).front();
            const QRgb colour = chart.allSeries()[size_t(shown)].colour.rgb();
            const std::vector<double>& values = shown == 0 ? pressure_ : temperature_;

            std::vector<Envelope> truth(size_t(plot.width()));
            for (size_t r = 0; r < values.size(); ++r) {
                const int x = EnvelopeQuery::columnOf(double(kStart + qint64(r)), chart.fromSeconds(),
                                                      chart.toSeconds(), plot.width());
                if (x >= 0) truth[size_t(x)].add(float(values[r]));
            }
            int drawn = 0;
            for (int x = 0; x < plot.width(); ++x) {
                if (truth[size_t(x)].isEmpty()) continue;
                int top = -1, bottom = -1;
                for (int y = plot.top(); y <= plot.bottom(); ++y) {
                    if (image.pixel(plot.left() + x, y) != colour) continue;
                    if (top < 0) top = y;
                    bottom = y;
                }
                const int wantTop = OverviewPainter::rowOf(axis, plot, truth[size_t(x)].max);
                const int wantBottom = OverviewPainter::rowOf(axis, plot, truth[size_t(x)].min);
                if (top != wantTop || bottom != wantBottom)
                    QFAIL(qPrintable(QStringLiteral("series %1, column %2: rows %3..%4, records give %5..%6")
                                         .arg(shown)
                                         .arg(x)
                                         .arg(top)
                                         .arg(bottom)
                                         .arg(wantTop)
                                         .arg(wantBottom)));
                ++drawn;
            }
            QVERIFY(drawn > 0);
        }
    }

    void paint_oneAxisPerUnit() {
        OverviewChart chart(summary_);
        const QSize size(800, 400);
        const OverviewPicture picture = chart.picture(size);
        const QRect plot = OverviewPainter::plotArea(size, 2);
        const std::vector<ValueAxis> axes = OverviewPainter::axesFor(picture, plot);
        QCOMPARE(int(axes.size()), 2);
        QVERIFY(!axes[0].right);
        QVERIFY(axes[1].right);
        // Each axis spans its own series: pressure 110..220 kPa, temperature 10..30 C.
        QVERIFY(axes[0].low < 111 && axes[0].high > 219 && axes[0].high < 240);
        QVERIFY(axes[1].low < 10.01 && axes[1].low > 9 && axes[1].high > 29.99 && axes[1].high < 31);
    }

    void ticks_readableAtEveryZoom_data() {
        QTest::addColumn<double>("span");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<QString>("firstDate");
        QTest::newRow("ten seconds") << 10.0 << QStringLiteral("00:53:20") << QStringLiteral("2024-05-26");
        QTest::newRow("an hour") << 3600.0 << QStringLiteral("01:00") << QStringLiteral("2024-05-26");
        // Weeks: marks on every seventh day counted from 1970-01-01, a Thursday.
        QTest::newRow("sixty days") << 60 * 86400.0 << QStringLiteral("2024-05-30") << QString();
    }
    void ticks_readableAtEveryZoom() {
        QFETCH(double, span);
        QFETCH(QString, firstLabel);
        QFETCH(QString, firstDate);
        const std::vector<TimeTick> ticks = TimeTicks::ticks(double(kStart), kStart + span, 10);
        QVERIFY(ticks.size() >= 3 && ticks.size() <= 11);
        QCOMPARE(ticks.front().label, firstLabel);
        QCOMPARE(ticks.front().dateLabel, firstDate);
        for (size_t i = 1; i < ticks.size(); ++i) // every label says something new
            QVERIFY(ticks[i].label != ticks[i - 1].label);
    }

    void save_pngAndSvg() {
        OverviewChart chart(summary_);
        const OverviewPicture picture = chart.picture(QSize(640, 360), QStringLiteral("data"));
        const QString png = dir_.filePath(QStringLiteral("o.png")),
                      svg = dir_.filePath(QStringLiteral("o.svg"));
        QVERIFY(OverviewChart::save(png, QSize(640, 360), picture));
        QVERIFY(OverviewChart::save(svg, QSize(640, 360), picture));
        QCOMPARE(QImage(png).size(), QSize(640, 360));
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("<svg"));
        QVERIFY(text.contains("kPa"));
        QString error;
        QVERIFY(!OverviewChart::save(dir_.filePath(QStringLiteral("no/such/folder/o.png")), QSize(64, 64),
                                     picture, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(OverviewPainterTest)
#include "test_overview_painter.moc"
