/*
 * Builds the charts of a wave calculation and lays them out on one canvas. timeline(), surface()
 * and spectrum() turn results into a SampleChart, the rect functions divide the canvas, and
 * paint() renders each chart at the size of its rectangle. save() runs that same paint() through
 * savePaintedPicture.
 */
#include "wave_plots.h"

#include "overview_painter.h"
#include "picture_file.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pelago {

namespace {

// The usual time between windows, so that a missing window or two are bridged but a pause between
// deployments is not.
double typicalStep(const std::vector<double>& times) {
    std::vector<double> steps;
    // Takes the median of the forward steps, so one long pause barely counts: times 0, 20, 40, 100
    // give steps 20, 20, 60 and the result 20. Repeated or backward times are left out, and with
    // no step at all the result is 1.
    for (size_t i = 1; i < times.size(); ++i)
        if (times[i] > times[i - 1]) steps.push_back(times[i] - times[i - 1]);
    if (steps.empty()) return 1;
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    return steps[steps.size() / 2];
}

void paintAt(QPainter& painter, const QRect& rect, const OverviewPicture& picture) {
    painter.save();
    // The painter is given only a size and draws from the origin, so the origin moves to the
    // rectangle. Restoring it afterwards keeps the shift from adding to the next picture's.
    painter.translate(rect.topLeft());
    OverviewPainter::paint(painter, rect.size(), picture);
    painter.restore();
}

} // namespace

SampleChart WavePlots::timeline(const WaveTimeline& t, const Texts& texts, int selected) {
    SampleChart chart;
    int n = 0;
    const auto add = [&](const QString& name, const QString& unit, const std::vector<double>& values,
                         const QString& axis = {}) {
        // n advances with each series added, so later colours depend on the spectral ones: T1/3
        // gets colour 3 with Hm0 present and 2 without it.
        chart.addSeries({name, unit, OverviewPainter::colourFor(n++), axis}, t.endSeconds, values);
    };
    add(QStringLiteral("H1/3"), QStringLiteral("m"), t.h13M);
    add(QStringLiteral("Hmax"), QStringLiteral("m"), t.hmaxM);
    if (t.hasSpectral()) add(QStringLiteral("Hm0"), QStringLiteral("m"), t.hm0M);
    add(QStringLiteral("T1/3"), QStringLiteral("s"), t.t13S);
    if (t.hasSpectral()) add(QStringLiteral("Tp"), QStringLiteral("s"), t.tpS);
    add(texts.tide, QStringLiteral("m"), t.tideM, QStringLiteral("tide"));
    const double step = typicalStep(t.endSeconds);
    // With windows 1200 s apart the joining limit is 3000 s.
    chart.setJoin(2.5 * step);
    chart.showWhole(step);
    // A window that is not in the timeline gives a negative index and no marker.
    const int index = t.indexOf(selected);
    if (index >= 0)
        chart.addMarker({t.endSeconds[size_t(index)], QString::number(selected), QColor(0x40, 0x40, 0x40)});
    return chart;
}

SampleChart WavePlots::surface(const WaveWindowDetail& detail) {
    SampleChart chart;
    chart.addSeries({QStringLiteral("η"), QStringLiteral("m"), OverviewPainter::colourFor(0)},
                    detail.surfaceSeconds, detail.surfaceM);
    chart.setJoin(2 * typicalStep(detail.surfaceSeconds));
    chart.showWhole();
    return chart;
}

SampleChart WavePlots::spectrum(const WaveWindowDetail& detail, const Texts& texts) {
    SampleChart chart;
    chart.addSeries({QStringLiteral("S(f)"), QStringLiteral("m²/Hz"), OverviewPainter::colourFor(3)},
                    detail.frequencyHz, detail.densityM2Hz);
    chart.setPlainAxis(QStringLiteral("Hz"));
    chart.setJoin(2 * typicalStep(detail.frequencyHz));
    // The default minimum span of 1 would be too wide here: frequencies from 0.01 to 0.5 would be
    // stretched to 1.01. Only the upper end found is kept, as the next line moves the lower end to
    // 0.
    chart.showWhole(1e-3);
    chart.setSpan(0, chart.to());
    if (detail.cutOffHz > 0)
        chart.addMarker({detail.cutOffHz, texts.cutOff.arg(QString::number(detail.cutOffHz, 'f', 3)),
                         QColor(0xD0, 0x20, 0x20)});
    return chart;
}

QRect WavePlots::timelineRect(QSize size, bool withWindow) {
    // Integer arithmetic rounds down: a height of 600 gives the timeline 330 and leaves 270 for
    // the window's pictures.
    const int height = withWindow ? size.height() * 11 / 20 : size.height();
    return QRect(0, 0, size.width(), height);
}

QRect WavePlots::surfaceRect(QSize size, bool withSpectrum) {
    // QRect::bottom() is the last row inside the rectangle, hence the added 1.
    const int top = timelineRect(size, true).bottom() + 1;
    return QRect(0, top, withSpectrum ? size.width() / 2 : size.width(), size.height() - top);
}

QRect WavePlots::spectrumRect(QSize size) {
    const QRect left = surfaceRect(size, true);
    // Takes what the left half leaves, so an odd width loses no column: 801 splits into 400 and
    // 401.
    return QRect(left.right() + 1, left.top(), size.width() - left.width(), left.height());
}

void WavePlots::paint(QPainter& painter, QSize size, const WaveTimeline& timeline,
                      const WaveWindowDetail* detail, const Texts& texts, const QString& title) {
    // Also covers the undefined pixels of a new raster image when called from save().
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // A detail without a surface still marks its window on the timeline, which then fills the
    // canvas.
    const bool withWindow = detail && !detail->surfaceM.empty();
    const QRect top = timelineRect(size, withWindow);
    paintAt(painter, top,
            WavePlots::timeline(timeline, texts, detail ? detail->window : 0).picture(top.size(), title));
    if (!withWindow) return;
    const bool withSpectrum = !detail->frequencyHz.empty();
    const QRect left = surfaceRect(size, withSpectrum);
    paintAt(painter, left, surface(*detail).picture(left.size(), texts.surface.arg(detail->window)));
    if (withSpectrum) {
        const QRect right = spectrumRect(size);
        paintAt(painter, right,
                spectrum(*detail, texts).picture(right.size(), texts.spectrum.arg(detail->window)));
    }
}

bool WavePlots::save(const QString& path, QSize size, const WaveTimeline& timeline,
                     const WaveWindowDetail* detail, const Texts& texts, const QString& title,
                     QString* errorText) {
    // The lambda borrows the arguments by reference, which holds because savePaintedPicture calls
    // it before returning.
    return savePaintedPicture(
        path, size, title, [&](QPainter& painter) { paint(painter, size, timeline, detail, texts, title); },
        errorText);
}

} // namespace pelago
