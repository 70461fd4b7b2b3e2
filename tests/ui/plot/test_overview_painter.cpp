/*
 * Draws charts from generated CSV files and checks the finished pixels against the same numbers
 * kept in memory. The generators write the text and fill vectors with the values at the precision
 * written; `SeriesSummary` reads the file, `OverviewChart` turns it into a picture and an image,
 * and `columnsHoldTruth` works out each column's extremes from the vectors and compares them with
 * the coloured rows. The summary built in `initTestCase` serves the pressure and temperature
 * tests, so that step must succeed first. Further tests cover axis ranges, time tick labels and
 * saving to a file.
 */
#include "plot/overview_chart.h"
#include "plot/overview_painter.h"
#include "plot/time_ticks.h"
#include "view/series_summary.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <cmath>

using namespace pelago;

namespace {

constexpr qint64 kStart = 1716684800; // 2024-05-26 00:53:20

// A short write counts as failure too. `file` closes on return, which flushes it, so the caller
// can read the path at once.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Known records: one a second, a pressure with sharp spikes (so that columns differ a lot) and a
// temperature on an axis of its own. Returns the values per record.
QByteArray knownCsv(int count, std::vector<double>& pressure, std::vector<double>& temperature) {
    QByteArray text = QStringLiteral("序号,时间,压力(kPa),温度(C),,,\r\n").toUtf8();
    for (int r = 0; r < count; ++r) {
        // Rounded to the three decimals the file gets, so the vector holds the value a reader
        // parses back. Record 0 gets both spikes: 150 + 0 + 30 - 20 = 160.000.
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

// A tide series file as the tide analysis writes it: every ten minutes the observed level, the
// predicted tide and their difference.
QByteArray knownTideCsv(int count, std::vector<std::array<double, 3>>& levels) {
    QByteArray text = "time,observed,predicted,residual\r\n";
    for (int r = 0; r < count; ++r) {
        // The cosine repeats every 74.52 records, which at ten minutes each is 12.42 hours. Record
        // 0 gives predicted 10.7, residual 0.08 and observed 10.78.
        const double predicted = std::round((9.5 + 1.2 * std::cos(r * 2 * M_PI / 74.52)) * 1e4) / 1e4;
        const double residual =
            std::round((0.05 * std::sin(r / 40.0) + (r % 53 == 0 ? 0.08 : 0)) * 1e4) / 1e4;
        // Rounded again because the sum of two rounded doubles can miss the nearest four-decimal
        // value, and the vector must equal the text.
        const double observed = std::round((predicted + residual) * 1e4) / 1e4;
        levels.push_back({observed, predicted, residual});
        text += QDateTime::fromSecsSinceEpoch(kStart + 600 * r, Qt::UTC)
                    .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                    .toLatin1() +
                ',' + QByteArray::number(observed, 'f', 4) + ',' + QByteArray::number(predicted, 'f', 4) +
                ',' + QByteArray::number(residual, 'f', 4) + "\r\n";
    }
    return text;
}

// Whether each pixel column of `image` shows series `shown` from the row of its records' maximum to
// that of their minimum (the records at times[r] holding values[r]); the failure named in `why`.
bool columnsHoldTruth(const QImage& image, const OverviewPicture& picture, const QRect& plot,
                      const ValueAxis& axis, QRgb colour, const std::vector<double>& times,
                      const std::vector<double>& values, QString* why) {
    // The expected extremes come straight from the records, without the summary under test; the
    // mappings to column and row are shared with the chart.
    std::vector<Envelope> truth(size_t(plot.width()));
    for (size_t r = 0; r < values.size(); ++r) {
        const int x = EnvelopeQuery::columnOf(times[r], picture.envelopes.fromSeconds,
                                              picture.envelopes.toSeconds, plot.width());
        if (x >= 0) truth[size_t(x)].add(float(values[r]));
    }
    int drawn = 0;
    for (int x = 0; x < plot.width(); ++x) {
        if (truth[size_t(x)].isEmpty()) continue;
        int top = -1, bottom = -1;
        for (int y = plot.top(); y <= plot.bottom(); ++y) {
            // The match is on the exact colour, so the caller shows one series at a time; another
            // stroke on top could hide the end rows.
            if (image.pixel(plot.left() + x, y) != colour) continue;
            // Rows grow downwards, so the first hit belongs to the maximum and the last one to the
            // minimum. A column with no hit keeps -1, which is no row of the plot, and fails
            // below.
            if (top < 0) top = y;
            bottom = y;
        }
        const int wantTop = OverviewPainter::rowOf(axis, plot, truth[size_t(x)].max);
        const int wantBottom = OverviewPainter::rowOf(axis, plot, truth[size_t(x)].min);
        if (top != wantTop || bottom != wantBottom) {
            *why = QStringLiteral("column %1: rows %2..%3, records give %4..%5")
                       .arg(x)
                       .arg(top)
                       .arg(bottom)
                       .arg(wantTop)
                       .arg(wantBottom);
            return false;
        }
        ++drawn;
    }
    // Without this, a picture whose columns all lack records would pass with nothing compared.
    if (drawn == 0) *why = QStringLiteral("no column drawn");
    return drawn > 0;
}

} // namespace

// Qt Test runs `initTestCase` before the other slots and calls a test once per row of its `_data`
// slot. The value vectors are filled at that first step and only read afterwards; index r holds
// record number r + 1.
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
        // Records end at second 19999, so about the last two thirds of this span, from there to
        // 30000, hold none.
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
        std::vector<double> times(pressure_.size());
        for (size_t r = 0; r < times.size(); ++r)
            times[r] = double(kStart + qint64(r));
        for (int shown : {0, 1}) {
            // One series leaves one axis, hence `plotArea` for 1 and the `front()` axis below.
            chart.setShown({shown});
            const OverviewPicture picture = chart.picture(size);
            const QImage image = OverviewChart::render(size, picture);
            const QRect plot = OverviewPainter::plotArea(size, 1);
            // The check indexes columns by this plot's width, so the picture must have been made
            // with the same one.
            QCOMPARE(picture.envelopes.width, plot.width());
            const std::vector<double>& values = shown == 0 ? pressure_ : temperature_;
            QString why;
            if (!columnsHoldTruth(image, picture, plot, OverviewPainter::axesFor(picture, plot).front(),
                                  chart.allSeries()[size_t(shown)].colour.rgb(), times, values, &why))
                QFAIL(qPrintable(QStringLiteral("series %1, %2").arg(shown).arg(why)));
        }
    }

    // With no span or selection set, the chart shows both series, and their two units need a plot
    // area for two axes: the first on the left, the second on the right.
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

    // The tide series file reads as a chart of its own: the time in its first field, observed and
    // predicted on one axis in metres, the residual on a second; each column true to its records.
    void paint_tideSeries_columnsHoldTrueMinAndMax() {
        std::vector<std::array<double, 3>> levels;
        const QString csv = dir_.filePath(QStringLiteral("data_tide.csv"));
        QVERIFY(writeFile(csv, knownTideCsv(4320, levels))); // 30 days
        SeriesSummary summary;
        QVERIFY(summary.ensure(csv));
        QCOMPARE(summary.recordCount(), qint64(4320));
        QCOMPARE(summary.earliestSeconds(), kStart);
        QCOMPARE(summary.latestSeconds(), kStart + 600 * 4319);
        OverviewChart chart(summary);
        QCOMPARE(int(chart.allSeries().size()), 3);
        QCOMPARE(chart.allSeries()[0].name, QStringLiteral("observed"));
        QCOMPARE(chart.allSeries()[2].name, QStringLiteral("residual"));
        const QSize size(1200, 600);
        const OverviewPicture all = chart.picture(size);
        const QRect plot2 = OverviewPainter::plotArea(size, 2);
        const std::vector<ValueAxis> axes = OverviewPainter::axesFor(all, plot2);
        QCOMPARE(int(axes.size()), 2);
        // The unit alone does not decide the grouping: the residual is in metres as well, yet its
        // few centimetres would look flat on an axis of levels around 9.5.
        QCOMPARE(axes[0].series, std::vector<int>({0, 1}));
        QCOMPARE(axes[1].series, std::vector<int>({2}));
        QCOMPARE(axes[0].unit, QStringLiteral("m"));
        QCOMPARE(axes[1].unit, QStringLiteral("m"));
        QVERIFY(axes[0].low > 8 && axes[0].low < 8.3 && axes[0].high > 10.7 && axes[0].high < 11);
        // The residual runs from about -0.05 to at most 0.05 + 0.08 = 0.13, and the limits allow a
        // small margin.
        QVERIFY(axes[1].low > -0.06 && axes[1].low < -0.05 && axes[1].high > 0.12 && axes[1].high < 0.14);

        std::vector<double> times;
        for (int r = 0; r < 4320; ++r)
            times.push_back(double(kStart + 600 * r));
        // From record 144 to record 720 of 4320, four days of ten-minute steps.
        chart.setSpan(kStart + 86400.0, kStart + 5 * 86400.0); // more columns than records, and fewer
        for (int shown : {0, 1, 2}) {
            chart.setShown({shown});
            const OverviewPicture picture = chart.picture(size);
            const QImage image = OverviewChart::render(size, picture);
            const QRect plot = OverviewPainter::plotArea(size, 1);
            std::vector<double> values;
            for (const auto& l : levels)
                values.push_back(l[size_t(shown)]);
            QString why;
            if (!columnsHoldTruth(image, picture, plot, OverviewPainter::axesFor(picture, plot).front(),
                                  chart.allSeries()[size_t(shown)].colour.rgb(), times, values, &why))
                QFAIL(qPrintable(QStringLiteral("series %1, %2").arg(shown).arg(why)));
        }
    }

    // Each row names the first mark expected at or after the start, 2024-05-26 00:53:20. For an
    // hour that is 01:00, 400 seconds in. For sixty days, the start falls on day 19869 since
    // 1970-01-01 and the next multiple of seven is 19873, which is 2024-05-30; the label is then a
    // date itself, so the separate date label is empty.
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
        // Too few marks leave the axis unreadable and too many collide, so 3 to 11 are accepted
        // for the 10 passed in.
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
        // Finding the unit in the file shows that labels are written as text and not as outlines.
        QVERIFY(text.contains("kPa"));
        QString error;
        // A folder that does not exist must make saving fail and fill `error`, rather than report
        // success with no file.
        QVERIFY(!OverviewChart::save(dir_.filePath(QStringLiteral("no/such/folder/o.png")), QSize(64, 64),
                                     picture, &error));
        QVERIFY(!error.isEmpty());
    }
};

// Text on a `QImage` needs a running `QGuiApplication`, which this macro sets up. The moc output
// is included below because the `Q_OBJECT` class is defined in this source.
QTEST_MAIN(OverviewPainterTest)
#include "test_overview_painter.moc"
