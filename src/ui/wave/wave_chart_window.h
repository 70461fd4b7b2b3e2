#pragma once

#include "plot/wave_plots.h"

#include <QDialog>

#include <functional>

class QPushButton;

namespace pelago {

class LanguageTable;

// The wave results over time, opened from the results window: H1/3, Hmax, T1/3 (Hm0 and Tp with
// spectral results) and the tide level against the windows' end times; below them the rebuilt
// surface of the window chosen in the table and, where a spectrum file exists, its spectrum with
// the cut-off marked. The picture saves as PNG or SVG.
class WaveChartWindow : public QDialog {
    Q_OBJECT
  public:
    explicit WaveChartWindow(const LanguageTable* language, QWidget* parent = nullptr);

    // Reads the results at `basePath`; false with `errorText` when there are none.
    bool open(const QString& basePath, QString* errorText = nullptr);
    // Shows window `window` (1-based) below the results; 0 shows none.
    bool showWindow(int window, QString* errorText = nullptr);
    bool savePicture(const QString& path, QString* errorText = nullptr);

    const WaveTimeline& timeline() const { return timeline_; }
    const WaveWindowDetail& detail() const { return detail_; }
    const WavePlots::Texts& texts() const { return texts_; }
    QWidget* canvas() const { return canvas_; }
    void setSavePathChooser(std::function<QString()> chooser) { chooseSavePath_ = std::move(chooser); }

  private:
    class Canvas;

    QString basePath_;
    WavePlots::Texts texts_;
    WaveTimeline timeline_;
    WaveWindowDetail detail_;
    QWidget* canvas_;
    QPushButton* save_;
    std::function<QString()> chooseSavePath_;
    const LanguageTable* language_;
};

} // namespace pelago
