/*
 * Shows one data file as a chart with a check box per series, a readout and a button to save the
 * picture. open() makes the summary, builds the chart on it and hands the chart to the canvas,
 * which draws it and reports the readout and the clicked record. The check boxes go through
 * updateShown() to the chart, and the canvas then redraws. The canvas holds a plain pointer to the
 * chart owned here, so it must be given null before the chart is destroyed.
 */
#include "overview_window.h"

#include "lang/language_table.h"
#include "overview_canvas.h"
#include "picture_save.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelago {

namespace {
const QString kSection = QStringLiteral("OVERVIEW");
}

OverviewWindow::OverviewWindow(const LanguageTable& language, QWidget* parent)
    : QDialog(parent), language_(language) {
    setObjectName(QStringLiteral("overviewWindow"));
    resize(1280, 760);
    canvas_ = new OverviewCanvas(this);
    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("overviewReadout"));
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    whole_ = new QPushButton(language_.text(kSection, QStringLiteral("whole")), this);
    save_ = new QPushButton(language_.text(kSection, QStringLiteral("save")), this);
    // The boxes have a row of their own so that open() can replace them without disturbing the
    // stretch and the buttons.
    boxesRow_ = new QHBoxLayout;
    auto* controls = new QHBoxLayout;
    controls->addLayout(boxesRow_);
    controls->addStretch(1);
    controls->addWidget(whole_);
    controls->addWidget(save_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(canvas_, 1);
    layout->addWidget(readout_);

    connect(whole_, &QPushButton::clicked, canvas_, &OverviewCanvas::showWhole);
    connectPictureSave(this, save_, &chooseSavePath_,
                       [this](const QString& path, QString* error) { return savePicture(path, error); });
    connect(canvas_, &OverviewCanvas::readout, readout_, &QLabel::setText);
    connect(canvas_, &OverviewCanvas::recordChosen, this, &OverviewWindow::recordChosen);
}

// chart_ is destroyed before the child widgets, so the canvas has to let go of it first.
OverviewWindow::~OverviewWindow() {
    canvas_->setChart(nullptr);
}

// The old chart goes before its summary is replaced. If the CSV cannot be read there is no chart,
// and updateShown() and savePicture() return early.
bool OverviewWindow::open(const QString& csvPath, const QStringList& columnTitles, QString* errorText) {
    canvas_->setChart(nullptr);
    chart_.reset();
    SeriesSummary summary;
    if (!summary.ensure(csvPath, errorText)) return false;
    summary_ = std::move(summary);
    // Built on the member, as the local summary ends with this call.
    chart_ = std::make_unique<OverviewChart>(summary_, columnTitles);
    for (QCheckBox* box : boxes_)
        delete box;
    boxes_.clear();
    // Boxes are added in the order of allSeries(), so a box's index is the series number
    // updateShown() passes on.
    for (const PlotSeries& s : chart_->allSeries()) {
        auto* box = new QCheckBox(s.name, this);
        // Ticked before the signal is connected; otherwise updateShown() would run for a
        // half-built list.
        box->setChecked(true);
        box->setStyleSheet(QStringLiteral("color: %1").arg(s.colour.name()));
        connect(box, &QCheckBox::toggled, this, &OverviewWindow::updateShown);
        boxesRow_->addWidget(box);
        boxes_.push_back(box);
    }
    // The texts again: the language may have changed since the window was made.
    whole_->setText(language_.text(kSection, QStringLiteral("whole")));
    save_->setText(language_.text(kSection, QStringLiteral("save")));
    setWindowTitle(language_.text(kSection, QStringLiteral("caption")) + QStringLiteral(" - ") +
                   QFileInfo(csvPath).completeBaseName());
    canvas_->setChart(chart_.get());
    // Lets Home and Escape reach the canvas without a click on it first.
    canvas_->setFocus();
    return true;
}

// With three series and the middle box cleared, the chart gets 0 and 2; with no box ticked, an
// empty list.
void OverviewWindow::updateShown() {
    if (!chart_) return;
    std::vector<int> shown;
    for (size_t s = 0; s < boxes_.size(); ++s)
        if (boxes_[s]->isChecked()) shown.push_back(int(s));
    chart_->setShown(shown);
    canvas_->refresh();
}

bool OverviewWindow::savePicture(const QString& path, QString* errorText) {
    if (!chart_) return false;
    const QSize size = canvas_->size();
    // A new picture is made at the canvas's size because this one also carries the window title.
    return OverviewChart::save(path, size, chart_->picture(size, windowTitle()), errorText);
}

} // namespace pelago
