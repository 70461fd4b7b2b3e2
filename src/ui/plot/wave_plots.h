#pragma once

#include "sample_chart.h"

#include "wave/wave_result_files.h"

#include <QRect>
#include <QSize>

class QPainter;

namespace pelago {

// The pictures of a wave calculation: the results over the windows' end times (H1/3, Hmax and Hm0
// in metres, T1/3 and Tp in seconds, the tide level on an axis of its own) and, for one window,
// its rebuilt surface and its spectrum with the cut-off marked. The results window and
// pelago-cli plot-waves draw them with the overview's painter.
class WavePlots {
  public:
    struct Texts {
        QString tide = QStringLiteral("潮位");
        QString surface = QStringLiteral("第 %1 段海面");
        QString spectrum = QStringLiteral("第 %1 段波谱");
        QString cutOff = QStringLiteral("截止 %1 Hz");
    };

    // `selected`: the window marked on the time axis (0: none).
    static SampleChart timeline(const WaveTimeline& timeline, const Texts& texts, int selected = 0);
    static SampleChart surface(const WaveWindowDetail& detail);
    static SampleChart spectrum(const WaveWindowDetail& detail, const Texts& texts);

    // Where each picture goes on a canvas of `size`: the results over time on top; below them, with
    // a window, its surface (left) and spectrum (right, where there is one).
    static QRect timelineRect(QSize size, bool withWindow);
    static QRect surfaceRect(QSize size, bool withSpectrum);
    static QRect spectrumRect(QSize size);

    // Everything on one canvas; `detail` may be null.
    static void paint(QPainter& painter, QSize size, const WaveTimeline& timeline,
                      const WaveWindowDetail* detail, const Texts& texts, const QString& title);
    // The same to a PNG or SVG file.
    static bool save(const QString& path, QSize size, const WaveTimeline& timeline,
                     const WaveWindowDetail* detail, const Texts& texts, const QString& title,
                     QString* errorText = nullptr);
};

} // namespace pelago
