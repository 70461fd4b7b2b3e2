/*
 * Writes four small CSV files that share one stem and checks what is loaded from them and drawn.
 * `WaveTimeline` gathers the results per window, `WaveWindowDetail` adds the surface samples and
 * the spectrum of one window, and `WavePlots` turns both into charts, a painted picture or a saved
 * file. Loading a detail takes the timeline as input, so the timeline comes first. The windows are
 * numbered 1, 2 and 4, which keeps number and vector index apart: window 4 sits at index 2.
 */
#include "plot/overview_chart.h"
#include "plot/wave_plots.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace pelago;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Three windows a half hour apart (the third after a missing one), with spectral results for the
// first and third, eight samples a window at 2 Hz, and spectra of windows 1 and 3.
const QByteArray kWave =
    QStringLiteral("序号,时间,1/3波高,1/3周期,1/10波高,1/10周期,最大波高时间,最大波高,最大波高周期,"
                   "平均波高,平均周期,潮位,能密(J/h)\r\n")
        .toUtf8() +
    "1,2024-05-02 10:00:00,0.50,7.5,0.6,7.4,2024-05-02 09:55:01,0.90,7.1,0.3,6.2,8.10,1\r\n"
    "2,2024-05-02 10:30:00,1.25,8.0,1.4,7.9,2024-05-02 10:21:11,2.10,8.2,0.8,6.1,8.40,1\r\n"
    "4,2024-05-02 11:30:00,0.75,9.5,0.9,9.2,2024-05-02 11:26:40,1.40,8.9,0.5,6.0,7.90,1\r\n";
// Window 2 has no line here, so its spectral values must come out as missing rather than pull
// window 4's forward.
const QByteArray kSpectral = "window,end,Hm0,Tp,Tm01,Tm02,Te,cutoff,depth\r\n"
                             "1,2024-05-02 10:00:00,0.55,8.5,7,6,7.5,0.35,8.1\r\n"
                             "4,2024-05-02 11:30:00,0.80,10.5,8,7,9.0,0.30,7.9\r\n";
const QByteArray kSpectrum = "window,frequency,density\r\n"
                             "1,0.05,0.1\r\n1,0.10,0.8\r\n1,0.15,0.3\r\n"
                             "4,0.05,0.2\r\n4,0.10,1.6\r\n4,0.15,0.4\r\n4,0.20,0.1\r\n";

// Eight samples for each window, covering the four seconds before its end. The lines carry a time
// but no window number, so a window's samples have to be found by time.
QByteArray seaCsv() {
    QByteArray text = QStringLiteral("时间,高度(m),压力(Pa)\r\n").toUtf8();
    const char* starts[] = {"09:59:56", "10:29:56", "11:29:56"};
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 8; ++i) {
            const QByteArray t = QByteArray("2024-05-02 ") + starts[w];
            // Times have whole seconds, so the integer division i / 2 repeats each one: 56, 56,
            // 57, 57 up to 59, 59. The 17 characters kept are the date, hour and minute with the
            // last colon.
            const QByteArray time = t.left(17) + QByteArray::number(56 + i / 2);
            // The sign alternates, and a step of 0.01 makes the samples distinct: in the third
            // window i = 0 gives -0.3 and i = 7 gives 0.3 + 0.07 = 0.37.
            text += time + ',' + QByteArray::number((w + 1) * 0.1 * (i % 2 ? 1 : -1) + i * 0.01, 'f', 3) +
                    ",0\r\n";
        }
    return text;
}

} // namespace

class WavePlotsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString base_;

  private slots:
    void initTestCase() {
        base_ = dir_.filePath(QStringLiteral("T1"));
        QVERIFY(writeFile(base_ + "_wave.csv", kWave));
        QVERIFY(writeFile(base_ + "_spectral.csv", kSpectral));
        QVERIFY(writeFile(base_ + "_spectrum.csv", kSpectrum));
        QVERIFY(writeFile(base_ + "_sea.csv", seaCsv()));
    }

    void files_readByWindow() {
        WaveTimeline t;
        QString error;
        QVERIFY(WaveTimeline::load(base_, &t, &error));
        QCOMPARE(t.windows, std::vector<int>({1, 2, 4}));
        QCOMPARE(t.h13M, std::vector<double>({0.50, 1.25, 0.75}));
        QCOMPARE(t.hmaxM, std::vector<double>({0.90, 2.10, 1.40}));
        QCOMPARE(t.t13S, std::vector<double>({7.5, 8.0, 9.5}));
        QCOMPARE(t.tideM, std::vector<double>({8.10, 8.40, 7.90}));
        QCOMPARE(t.endSeconds[1] - t.endSeconds[0], 1800.0);
        QVERIFY(t.hasSpectral());
        QCOMPARE(t.hm0M[0], 0.55);
        QVERIFY(std::isnan(t.hm0M[1])); // no spectral line for window 2
        QCOMPARE(t.tpS[2], 10.5);

        WaveWindowDetail d;
        QVERIFY(WaveWindowDetail::load(base_, t, 4, &d, &error));
        QCOMPARE(int(d.surfaceM.size()), 8);
        QCOMPARE(d.surfaceM[0], -0.3);
        QCOMPARE(d.surfaceM[7], 0.37);
        // The file's times have whole seconds, so the half-second spacing must be restored on
        // loading. The eighth sample then lies 3.5 s after the first, half a second before the
        // window's end.
        QCOMPARE(d.surfaceSeconds[1] - d.surfaceSeconds[0], 0.5); // 2 Hz
        QCOMPARE(d.surfaceSeconds.front(), t.endSeconds[2] - 4);  // 11:29:56
        QCOMPARE(d.surfaceSeconds.back(), t.endSeconds[2] - 0.5);
        QCOMPARE(d.frequencyHz, std::vector<double>({0.05, 0.10, 0.15, 0.20}));
        QCOMPARE(d.densityM2Hz[1], 1.6);
        QCOMPARE(d.cutOffHz, 0.30);
        // `d` still holds window 4, so this also shows that loading replaces the old spectrum and
        // cut-off instead of keeping them.
        QVERIFY(WaveWindowDetail::load(base_, t, 2, &d, &error));
        QVERIFY(d.frequencyHz.empty());
        QCOMPARE(d.cutOffHz, 0.0);
        QVERIFY(!WaveWindowDetail::load(base_, t, 3, &d, &error)); // no such window
    }

    // The drawn picture: each result on its axis at its window's end time, Hm0 and Tp beside them,
    // the tide on an axis of its own, the surface of the window and the cut-off marked on its spectrum.
    void paint_valuesAtTheirWindowsAndCutOffMarked() {
        WaveTimeline t;
        WaveWindowDetail d;
        QString error;
        QVERIFY(WaveTimeline::load(base_, &t, &error));
        QVERIFY(WaveWindowDetail::load(base_, t, 4, &d, &error));
        const QSize size(1200, 800);
        const WavePlots::Texts texts;
        // The chart is built at the size of its part of the picture, so the axes and columns
        // worked out here match the painted ones; positions are relative to that part and need its
        // corner added.
        const QRect top = WavePlots::timelineRect(size, true);
        const SampleChart timeline = WavePlots::timeline(t, texts, 4);
        const OverviewPicture picture = timeline.picture(top.size());
        QStringList names;
        for (const PlotSeries& s : picture.series)
            names << s.name;
        QCOMPARE(names, QStringList({"H1/3", "Hmax", "Hm0", "T1/3", "Tp", "潮位"}));
        // The tide has a unit name of its own, which keeps it off the metre axis of the wave
        // heights and makes three axes in all.
        QCOMPARE(OverviewPainter::unitsOf(picture.series), QStringList({"m", "s", "tide"}));

        QImage image(size, QImage::Format_RGB32);
        {
            // The painter must end before the pixels are read, so it lives in this inner block.
            QPainter painter(&image);
            WavePlots::paint(painter, size, t, &d, texts, QStringLiteral("T1"));
        }
        const QRect plot = OverviewPainter::plotArea(top.size(), 3);
        const std::vector<ValueAxis> axes = OverviewPainter::axesFor(picture, plot);
        // H1/3 of window 2 (1.25 m) is drawn in its column at the row of 1.25 on the metre axis.
        const int x = EnvelopeQuery::columnOf(t.endSeconds[1], timeline.from(), timeline.to(), plot.width());
        QVERIFY(x > 0);
        const int y = OverviewPainter::rowOf(axes[0], plot, 1.25);
        QCOMPARE(image.pixel(top.left() + plot.left() + x, top.top() + y), picture.series[0].colour.rgb());
        // The tide's axis spans the tide alone (7.9..8.4 m), the metre axis the heights (0.5..2.1 m).
        QVERIFY(axes[2].low < 7.9 && axes[2].low > 7.8 && axes[2].high > 8.4 && axes[2].high < 8.5);
        QVERIFY(axes[0].low < 0.5 && axes[0].low > 0.4 && axes[0].high > 2.1 && axes[0].high < 2.2);

        // The spectrum: 0..0.2 Hz, the cut-off of window 4 (0.30 Hz) beyond it is not drawn; window
        // 1's is.
        const SampleChart spectrum = WavePlots::spectrum(d, texts);
        QCOMPARE(spectrum.from(), 0.0);
        QCOMPARE(spectrum.to(), 0.2);
        QCOMPARE(spectrum.picture(QSize(600, 360)).markers.size(), size_t(1));
        WaveWindowDetail first;
        QVERIFY(WaveWindowDetail::load(base_, t, 1, &first, &error));
        // Window 1's own spectrum ends at 0.15 Hz; this extra point stretches the axis to 0.40 Hz,
        // so that the cut-off at 0.35 Hz falls inside.
        first.frequencyHz.push_back(0.40);
        first.densityM2Hz.push_back(0.01);
        const SampleChart wide = WavePlots::spectrum(first, texts);
        const QSize half = WavePlots::spectrumRect(size).size();
        const OverviewPicture sp = wide.picture(half);
        const QImage spImage = OverviewChart::render(half, sp);
        const QRect spPlot = OverviewPainter::plotArea(half, 1);
        // The axis starts at 0, so the line stands at 0.35 / 0.40 = 0.875 of the width: column 437
        // of a plot 500 wide.
        const int cx = spPlot.left() + int(std::floor(0.35 / 0.40 * spPlot.width()));
        int marked = 0;
        for (int yy = spPlot.top(); yy <= spPlot.bottom(); ++yy)
            marked += spImage.pixel(cx, yy) == QColor(0xD0, 0x20, 0x20).rgb();
        QVERIFY2(marked > spPlot.height() / 3, qPrintable(QString::number(marked))); // dashed
        QCOMPARE(sp.markers.front().label, QStringLiteral("截止 0.350 Hz"));

        const QString png = dir_.filePath(QStringLiteral("w.png")),
                      svg = dir_.filePath(QStringLiteral("w.svg"));
        QVERIFY(WavePlots::save(png, size, t, &d, texts, QStringLiteral("T1")));
        // No detail is passed here, so the timeline alone must be enough to save, and the `Hm0`
        // looked for below has to come from it.
        QVERIFY(WavePlots::save(svg, size, t, nullptr, texts, QStringLiteral("T1")));
        QCOMPARE(QImage(png).size(), size);
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly) && file.readAll().contains("Hm0"));
        const QString shot = qEnvironmentVariable("PELAGO_WAVE_SHOT");
        if (!shot.isEmpty()) image.save(shot);
    }
};

QTEST_MAIN(WavePlotsTest)
#include "test_wave_plots.moc"
