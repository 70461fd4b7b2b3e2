/*
 * Shows the current values and draws one series of the live history as a curve. Mouse, keys and
 * choices change only the hold or the series; redraw() then plans the curve afresh from history,
 * series, canvas width and hold offset, and gives the plan to the canvas. The timer runs only
 * while the window is visible. The history is held by reference, must outlive the window, and is
 * written to by clearHistory().
 */
#include "monitor_window.h"

#include "curve_canvas.h"
#include "live/live_ring.h"
#include "shell/live_history.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace pelago {

namespace {
// Reads the number back from the displayed text; a text that is not a number gives 0.
double valueOf(const QLabel* label) {
    return label->text().toDouble();
}
} // namespace

MonitorWindow::MonitorWindow(LiveHistory& history, QWidget* parent)
    : QDialog(parent), history_(history), canvas_(new CurveCanvas(this)), choice_(new QButtonGroup(this)) {
    setWindowTitle(QStringLiteral("在线监视"));
    setObjectName(QStringLiteral("liveMonitor"));

    auto* strip = new QHBoxLayout;
    strip->addWidget(valueBox(QStringLiteral("温度"), QStringLiteral("( C)"), temperature_), 1);
    strip->addWidget(valueBox(QStringLiteral("压力"), QStringLiteral("(KPa)"), pressure_), 1);
    conductivityBox_ = valueBox(QStringLiteral("电导率"), QStringLiteral("(mS/cm)"), conductivity_);
    // The box is hidden but still built, so setValues() can write to its label without a null
    // check.
    conductivityBox_->hide();
    strip->addWidget(conductivityBox_, 1);
    strip->addWidget(valueBox(QStringLiteral("内部温度"), QStringLiteral("( C)"), internalTemperature_,
                              &thirdCaption_, &thirdUnit_),
                     1);

    auto* choices = new QVBoxLayout;
    const std::pair<const char16_t*, CurveSeries> entries[] = {
        {u"温度曲线", CurveSeries::Temperature},
        {u"压力曲线", CurveSeries::Pressure},
        {u"电导率曲线", CurveSeries::Conductivity},
        {u"内部温度曲线", CurveSeries::InternalTemperature}};
    for (const auto& [caption, series] : entries) {
        auto* button = new QRadioButton(QString::fromUtf16(caption), this);
        // The series value serves as the button's id, which lets the click handler and
        // selectSeries() convert between the two by a cast.
        choice_->addButton(button, int(series));
        choices->addWidget(button);
        if (series == CurveSeries::Conductivity) button->hide();
        if (series == CurveSeries::InternalTemperature) internalChoice_ = button;
    }
    choice_->button(int(CurveSeries::Temperature))->setChecked(true);
    // idClicked is not sent by setChecked(), so selectSeries() can check a button without being
    // called again.
    connect(choice_, &QButtonGroup::idClicked, this, [this](int id) { selectSeries(CurveSeries(id)); });
    strip->addLayout(choices);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addWidget(canvas_, 1);

    redrawTimer_.setInterval(kRedrawMs);
    connect(&redrawTimer_, &QTimer::timeout, this, &MonitorWindow::redrawTick);
    // The plan holds one sample per pixel of drawing width, so a new width needs a new plan and
    // not just a repaint.
    connect(canvas_, &CurveCanvas::resized, this, &MonitorWindow::redraw);
    connect(canvas_, &CurveCanvas::leftPressed, this, [this](int x) { hold_.press(x); });
    connect(canvas_, &CurveCanvas::leftReleased, this, [this](int x) {
        if (hold_.release(x)) redraw();
    });
    connect(canvas_, &CurveCanvas::rightPressed, this, [this] {
        hold_.letGo();
        redraw();
    });
    connect(canvas_, &CurveCanvas::hovered, this,
            [this](int x, const QPoint& globalPos) { QToolTip::showText(globalPos, hintAt(x), canvas_); });
}

// Creates the value label and stores it in the caller's pointer. The two optional pointers hand
// out the caption and unit labels for boxes that are renamed later. Qt's parent chain owns all of
// them.
QWidget* MonitorWindow::valueBox(const QString& caption, const QString& unit, QLabel*& value,
                                 QLabel** captionLabel, QLabel** unitLabel) {
    auto* box = new QWidget(this);
    box->setMinimumWidth(kMinBoxWidth);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(box);
    auto* captionText = new QLabel(caption, box);
    if (captionLabel) *captionLabel = captionText;
    row->addWidget(captionText);
    value = new QLabel(QStringLiteral("0"), box);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setFrameShape(QFrame::Panel);
    value->setFrameShadow(QFrame::Sunken);
    row->addWidget(value, 1);
    auto* unitText = new QLabel(unit, box);
    if (unitLabel) *unitLabel = unitText;
    row->addWidget(unitText);
    return box;
}

void MonitorWindow::nameThirdValue(const ThirdValueNames& names) {
    thirdCaption_->setText(QString::fromUtf8(names.caption));
    thirdUnit_->setText(QString::fromUtf8(names.unit));
}

void MonitorWindow::nameThirdSeries(const ThirdValueNames& names) {
    internalChoice_->setText(QString::fromUtf8(names.curve));
    // Kept apart from the button's text because hintAt() puts this caption before the third value.
    thirdSeriesCaption_ = QString::fromUtf8(names.caption);
}

void MonitorWindow::setValues(const QString& temperature, const QString& pressure,
                              const QString& conductivity, const QString& internalTemperature) {
    temperature_->setText(temperature);
    pressure_->setText(pressure);
    conductivity_->setText(conductivity);
    internalTemperature_->setText(internalTemperature);
}

// Sets size and series but does not call show(). A main window of 1200 × 800 gives 1100 × 720;
// with a null pointer the present size stays.
void MonitorWindow::openFor(const QWidget* mainWindow) {
    if (mainWindow) resize(mainWindow->width() - 100, mainWindow->height() - 80);
    selectSeries(CurveSeries::Temperature);
}

void MonitorWindow::selectSeries(CurveSeries series) {
    series_ = series;
    if (QAbstractButton* button = choice_->button(int(series))) button->setChecked(true);
    redraw();
}

void MonitorWindow::redrawTick() {
    // The redraw timer also drives the hold, which therefore gets no ticks while the window is
    // hidden.
    if (hold_.tick()) redraw();
}

void MonitorWindow::redraw() {
    canvas_->setPlan(planCurve(history_, series_, canvas_->drawingWidth(), hold_.offset()));
}

void MonitorWindow::clearHistory() {
    // The values come from the labels, so the rings receive them as rounded for display.
    // Conductivity is not passed on.
    LiveRing(history_).fill(valueOf(temperature_), valueOf(pressure_), valueOf(internalTemperature_));
    redraw();
}

QString MonitorWindow::hintAt(int x) const {
    const CurvePoint* point = canvas_->pointAt(x);
    if (!point) return {};
    // One slot number indexes the stamps and both value rings, so the hint describes a single
    // sample. It gives the same two values whichever series is drawn.
    return history_.stamps[point->slot] + QStringLiteral("\n压力： ") +
           QString::number(history_.pressure[point->slot], 'f', 3) + QStringLiteral("\n") +
           thirdSeriesCaption_ + QStringLiteral("： ") + QString::number(history_.third[point->slot], 'f', 3);
}

void MonitorWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Escape is kept from QDialog, which would close the window at once. The first press releases
    // a held stretch, and the next one closes.
    if (hold_.escape())
        redraw();
    else
        close();
}

void MonitorWindow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("CLEAR"), this, &MonitorWindow::clearHistory);
    menu.exec(event->globalPos());
}

void MonitorWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Drawn at once, since the timer's first tick comes a full second later.
    redraw();
    redrawTimer_.start();
}

void MonitorWindow::hideEvent(QHideEvent* event) {
    redrawTimer_.stop();
    // The fourth series is not kept over a hide; another chosen series stays selected until
    // openFor() resets it.
    if (internalChoice_->isChecked()) selectSeries(CurveSeries::Temperature);
    QDialog::hideEvent(event);
}

} // namespace pelago
