/*
 * Draws a wave timeline, with the detail of one chosen window if there is one, on screen and into
 * a picture file from the same data. Opening loads the timeline and drops any detail; a window's
 * detail is then loaded against that timeline, so opening comes first. A failed load leaves the
 * part concerned empty instead of keeping old data.
 */
#include "wave_chart_window.h"

#include "lang/language_table.h"
#include "picture_save.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelago {

namespace {
const QString kSection = QStringLiteral("WAVECHART");
}

// As a nested class it may read the owner's private data. It does so at each paint and keeps no
// copy, so after a change an update() is enough.
class WaveChartWindow::Canvas : public QWidget {
  public:
    explicit Canvas(WaveChartWindow& owner) : QWidget(&owner), owner_(owner) {
        setObjectName(QStringLiteral("waveChartCanvas"));
        setMinimumSize(640, 400);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (owner_.timeline_.windows.empty()) {
            painter.fillRect(rect(), Qt::white);
            return;
        }
        // A window number above 0 marks a loaded detail; otherwise a null pointer tells the
        // painter that there is none.
        WavePlots::paint(painter, size(), owner_.timeline_,
                         owner_.detail_.window > 0 ? &owner_.detail_ : nullptr, owner_.texts_,
                         QFileInfo(owner_.basePath_).fileName());
    }

  private:
    WaveChartWindow& owner_;
};

WaveChartWindow::WaveChartWindow(const LanguageTable* language, QWidget* parent)
    : QDialog(parent), language_(language) {
    setObjectName(QStringLiteral("waveChartWindow"));
    resize(1200, 800);
    canvas_ = new Canvas(*this);
    save_ = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(canvas_, 1);
    layout->addLayout(buttons);
    // The chooser's address is passed, so that one set after construction can still be found
    // there.
    connectPictureSave(this, save_, &chooseSavePath_,
                       [this](const QString& path, QString* error) { return savePicture(path, error); });
}

// The texts are fetched at each opening, so a language change shows the next time. The title and
// base path switch to the new file even if its timeline cannot be loaded.
bool WaveChartWindow::open(const QString& basePath, QString* errorText) {
    if (language_) {
        texts_.tide = language_->text(kSection, QStringLiteral("tide"));
        texts_.surface = language_->text(kSection, QStringLiteral("surface"));
        texts_.spectrum = language_->text(kSection, QStringLiteral("spectrum"));
        texts_.cutOff = language_->text(kSection, QStringLiteral("cutoff"));
    }
    const QString caption =
        language_ ? language_->text(kSection, QStringLiteral("caption")) : QStringLiteral("波浪过程");
    save_->setText(language_ ? language_->text(kSection, QStringLiteral("save"))
                             : QStringLiteral("保存图片..."));
    setWindowTitle(caption + QStringLiteral(" - ") + QFileInfo(basePath).fileName());
    basePath_ = basePath;
    // The old detail belongs to the previous timeline and must not be drawn over the new one.
    detail_ = WaveWindowDetail();
    QString error;
    WaveTimeline read;
    const bool ok = WaveTimeline::load(basePath, &read, &error);
    timeline_ = ok ? std::move(read) : WaveTimeline();
    canvas_->update();
    if (!ok && errorText) *errorText = error;
    return ok;
}

// A window of 0 or less just removes the detail and counts as success. A failed load removes it
// too, leaving the timeline alone on the canvas.
bool WaveChartWindow::showWindow(int window, QString* errorText) {
    detail_ = WaveWindowDetail();
    bool ok = true;
    if (window > 0) {
        WaveWindowDetail read;
        QString error;
        ok = WaveWindowDetail::load(basePath_, timeline_, window, &read, &error);
        if (ok)
            detail_ = std::move(read);
        else if (errorText)
            *errorText = error;
    }
    canvas_->update();
    return ok;
}

bool WaveChartWindow::savePicture(const QString& path, QString* errorText) {
    if (timeline_.windows.empty()) return false;
    // The canvas size is passed on, so the picture gets the proportions seen on screen.
    return WavePlots::save(path, canvas_->size(), timeline_, detail_.window > 0 ? &detail_ : nullptr, texts_,
                           QFileInfo(basePath_).fileName(), errorText);
}

} // namespace pelago
