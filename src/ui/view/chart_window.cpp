/*
 * Draws up to three table columns as lines over a shared time axis, with tick boxes to choose
 * them, a wheel zoom and a value hint. openFor remembers the table, labels the boxes and, after a
 * short delay, places the widgets and calls fillSeries. That reads the table again after a tick or
 * a resize, resets the zoom and refits the axes. The hint takes its values from the plotted
 * series, not from the table cells. Names from bindCaptions stand in for columns without a title
 * of their own, so they should be bound before openFor.
 */
#include "chart_window.h"

#include "caption_binder.h"
#include "chart_hint_view.h"
#include "table_page_model.h"

#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QLabel>
#include <QLineSeries>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>

namespace pelago {

namespace {

constexpr int kBoxColumnFromRight = 88;
constexpr int kFirstBoxFromBottom = 160;
constexpr int kBoxSpacing = 30;
constexpr int kHintBoxBelowFirst = 100;
constexpr int kChartRightMargin = 96;
constexpr int kHintOffset = 6;
constexpr int kTimeLabels = 6;

// Gives an axis the range of the points with a little room above and below.
void fitAxis(QValueAxis* axis, const std::initializer_list<const QList<ChartPoint>*>& points) {
    double low = 0.0, high = 0.0;
    // The first point sets both limits; starting from 0.0 would pull zero into the range.
    bool any = false;
    for (const QList<ChartPoint>* list : points) {
        for (const ChartPoint& p : *list) {
            low = any ? std::min(low, p.value) : p.value;
            high = any ? std::max(high, p.value) : p.value;
            any = true;
        }
    }
    if (!any) {
        axis->setRange(0.0, 1.0);
        return;
    }
    // Values from 10 to 30 get 5 % of their span as room, 1 on each side, giving 9 to 31. A flat
    // line at 20 gets 19 to 21 and one at 0 gets -0.5 to 0.5, so the range does not collapse to
    // zero height. applyNiceNumbers may then widen it.
    const double room = high > low ? (high - low) * 0.05 : std::max(std::abs(high) * 0.05, 0.5);
    axis->setRange(low - room, high + room);
    axis->applyNiceNumbers();
}

} // namespace

ChartWindow::ChartWindow(bool plotsShortValues, QWidget* parent)
    : QDialog(parent), plotsShortValues_(plotsShortValues) {
    setObjectName(QStringLiteral("dataChart"));
    setWindowTitle(QStringLiteral("Chart Display"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(1024, 768);

    chart_ = new QChart;
    chart_->legend()->setAlignment(Qt::AlignTop);
    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0.0, QColor(0xE3, 0xE3, 0xE3)); // light 3-D colour
    background.setColorAt(1.0, QColor(0xC0, 0xDC, 0xC0)); // money green
    chart_->setBackgroundBrush(background);
    chart_->setPlotAreaBackgroundVisible(false);

    leftAxis_ = new QValueAxis(chart_);
    rightAxis_ = new QValueAxis(chart_);
    timeAxis_ = new QCategoryAxis(chart_);
    timeAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    timeAxis_->setLabelsAngle(-20);
    chart_->addAxis(timeAxis_, Qt::AlignBottom);
    chart_->addAxis(leftAxis_, Qt::AlignLeft);
    chart_->addAxis(rightAxis_, Qt::AlignRight);

    const std::array<QColor, ChartFill::kSeries> colours{QColor(Qt::red), QColor(Qt::blue),
                                                         QColor(0x00, 0x80, 0x00)};
    const std::array<const char*, ChartFill::kSeries> initialCaptions{"温度", "压力", "ddl"};
    for (size_t s = 0; s < size_t(ChartFill::kSeries); ++s) {
        auto* series = new QLineSeries(chart_);
        series->setPen(QPen(colours[s], 2));
        series->setPointLabelsVisible(false);
        chart_->addSeries(series);
        series->attachAxis(timeAxis_);
        // Series 0 alone has the right axis, drawn in its colour; the other two share the left
        // one. Series and axes must already be in the chart when they are attached.
        series->attachAxis(s == 0 ? rightAxis_ : leftAxis_);
        series_[s] = series;
        rightAxis_->setLinePenColor(colours[0]);
    }
    rightAxis_->setLabelsColor(colours[0]);

    view_ = new ChartHintView(chart_, this);
    for (size_t s = 0; s < size_t(ChartFill::kSeries); ++s) {
        boxes_[s] = new QCheckBox(QString::fromUtf8(initialCaptions[s]), this);
        boxes_[s]->setObjectName(QStringLiteral("seriesBox%1").arg(s));
        // clicked ignores changes made by code, so openFor can set the ticks without a fill for
        // each box.
        connect(boxes_[s], &QCheckBox::clicked, this, &ChartWindow::fillSeries);
    }
    hint_ = new QCheckBox(QStringLiteral("HINT"), this);
    hint_->setObjectName(QStringLiteral("hintBox"));
    connect(hint_, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) hintPanel_->hide();
    });

    hintPanel_ = new QLabel(this);
    hintPanel_->setObjectName(QStringLiteral("hintPanel"));
    hintPanel_->setStyleSheet(
        QStringLiteral("QLabel { background: #FFFFE1; border: 1px solid #808080; padding: 3px; }"));
    hintPanel_->hide();
    hintTimer_.setInterval(kHintTickMs);
    // The timer repeats; each tick without a pointer move counts up, and showHint sets the count
    // back to zero.
    connect(&hintTimer_, &QTimer::timeout, this, [this] {
        if (++hintIdleTicks_ < kHintIdleTicks) return;
        hintTimer_.stop();
        hintPanel_->hide();
    });

    connect(view_, &ChartHintView::pointerMoved, this, &ChartWindow::showHint);
    connect(view_, &ChartHintView::wheelTurned, this, &ChartWindow::zoom);
    // The event for the resize above is held back until the window is shown, so the widgets get
    // their places here.
    arrange();
}

void ChartWindow::bindCaptions(CaptionBinder& binder) {
    const QString sub = QStringLiteral("SUB");
    // Shared by the three callbacks, which outlive this function; each one replaces its own part
    // and rebuilds the whole title.
    auto title = std::make_shared<std::array<QString, 3>>();
    const std::array<const char*, 3> keys{"sub_dis_temp", "sub_dis_pres", "sub_dis_conductivity"};
    for (size_t i = 0; i < keys.size(); ++i) {
        binder.bind(sub, QString::fromLatin1(keys[i]), [this, title, i](const QString& t) {
            (*title)[i] = t;
            quantityNames_[i] = t;
            chart_->setTitle((*title)[0] + QStringLiteral("  ") + (*title)[1] + QStringLiteral("  ") +
                             (*title)[2]);
        });
    }
    // The stand-in titles of the temperature and conductivity columns (the pressure column is always
    // named), as the table shows them.
    const std::array<std::pair<size_t, const char*>, 2> standIns{{{0, "gridst5"}, {2, "gridst6"}}};
    for (const auto& [series, key] : standIns)
        binder.bind(QStringLiteral("GRID"), QString::fromLatin1(key),
                    [this, series](const QString& t) { unnamedColumnTitles_[series] = t; });
}

// The table is kept by address and read again on later ticks, resizes and pointer moves, so it
// must live as long as the window can be used.
void ChartWindow::openFor(const TablePageModel& source, int column) {
    source_ = &source;
    const std::array<bool, ChartFill::kSeries> shown = ChartFill::seriesForColumn(column);
    for (size_t s = 0; s < size_t(ChartFill::kSeries); ++s) {
        const QString columnTitle = source.headerTitle(ChartFill::kSourceColumns[s]);
        const bool unnamed = columnTitle.isEmpty() || columnTitle == unnamedColumnTitles_[s];
        const QString caption = ChartFill::caption(unnamed ? quantityNames_[s] : columnTitle);
        boxes_[s]->setText(caption);
        boxes_[s]->setChecked(shown[s]);
        series_[s]->setName(caption);
        series_[s]->clear();
    }
    hintPanel_->hide();
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QTimer::singleShot(kLayoutDelayMs, this, [this] {
        arrange();
        fillSeries();
    });
}

void ChartWindow::arrange() {
    // At 1024 by 768 the view is 928 wide, the series boxes start at x 936 and y 608, 638 and 668,
    // and the hint box at y 708.
    const int w = width();
    const int h = height();
    view_->setGeometry(0, 0, qMax(0, w - kChartRightMargin), h);
    const int left = w - kBoxColumnFromRight;
    for (size_t s = 0; s < size_t(ChartFill::kSeries); ++s)
        boxes_[s]->setGeometry(left, h - kFirstBoxFromBottom + int(s) * kBoxSpacing, kBoxColumnFromRight - 4,
                               24);
    hint_->setGeometry(left, h - kFirstBoxFromBottom + kHintBoxBelowFirst, kBoxColumnFromRight - 4, 24);
    arranged_ = true;
}

void ChartWindow::fillSeries() {
    if (!source_) return;
    QList<ChartRow> rows;
    rows.reserve(source_->rowCount());
    for (int r = 0; r < source_->rowCount(); ++r) {
        ChartRow row;
        row.time = source_->cell(r, 1);
        for (size_t s = 0; s < size_t(ChartFill::kSeries); ++s)
            row.values[s] = source_->cell(r, ChartFill::kSourceColumns[s]);
        rows.append(row);
    }
    std::array<bool, ChartFill::kSeries> ticked{};
    for (size_t s = 0; s < size_t(ChartFill::kSeries); ++s)
        ticked[s] = boxes_[s]->isChecked();
    const auto points = ChartFill::fill(rows, ticked, plotsShortValues_);

    // Must come before the new ranges are set: zoomReset brings back the ranges from before the
    // zoom and would undo them.
    chart_->zoomReset();
    for (size_t s = 0; s < size_t(ChartFill::kSeries); ++s) {
        // x is the point's position in its list, not its time; the labels of the time axis are
        // placed by the same positions.
        QList<QPointF> xy;
        xy.reserve(points[s].size());
        for (qsizetype i = 0; i < points[s].size(); ++i)
            xy.append(QPointF(double(i), points[s].at(i).value));
        series_[s]->replace(xy);
    }
    fitAxis(rightAxis_, {&points[0]});
    fitAxis(leftAxis_, {&points[1], &points[2]});

    // The time axis: a few of the longest series' time labels, evenly spread.
    const auto longest = std::max_element(points.begin(), points.end(),
                                          [](const auto& a, const auto& b) { return a.size() < b.size(); });
    // Labels must be unique within the axis, so the old ones go first. The loop walks a copy of
    // the list, which lets it remove entries from the axis meanwhile.
    for (const QString& label : timeAxis_->categoriesLabels())
        timeAxis_->remove(label);
    const qsizetype n = longest->size();
    timeAxis_->setRange(0.0, double(qMax<qsizetype>(n - 1, 1)));
    if (n > 0) {
        // Within one day the clock time says enough and fits under the axis.
        const bool oneDay = longest->first().label.left(10) == longest->last().label.left(10);
        // For 100 points the step is 99 / 6 = 16, giving seven labels from 0 to 96; with 12 points
        // or fewer the step is 1.
        const qsizetype step = qMax<qsizetype>(1, (n - 1) / kTimeLabels);
        for (qsizetype i = 0; i < n; i += step) {
            const QString time = longest->at(i).label;
            const QString label = oneDay && time.size() > 11 ? time.mid(11) : time;
            // A repeated label is skipped and stays at its first position.
            if (!timeAxis_->categoriesLabels().contains(label)) timeAxis_->append(label, double(i));
        }
    }
}

void ChartWindow::zoom(int angleDelta) {
    // A purely sideways wheel turn has no vertical angle and would otherwise zoom out.
    if (angleDelta == 0) return;
    chart_->zoom(angleDelta > 0 ? kZoomIn : kZoomOut);
}

void ChartWindow::showHint(const QPoint& pos) {
    if (!hint_->isChecked() || !source_) return;
    const QRectF plot = chart_->plotArea();
    if (!plot.contains(pos) || plot.width() <= 0) return;
    // With 400 rows and a plot 800 pixels wide, a pointer 200 pixels from the left edge gives
    // index 100.
    const int index = int((pos.x() - plot.left()) * source_->rowCount() / plot.width());
    QStringList lines;
    for (size_t s = 0; s < size_t(ChartFill::kSeries); ++s) {
        // A series with no point at this index reads as 0.
        const double value = index >= 0 && index < series_[s]->count() ? series_[s]->at(index).y() : 0.0;
        lines.append(boxes_[s]->text() + QStringLiteral(": ") + QString::number(value, 'f', 4));
    }
    hintPanel_->setText(lines.join(u'\n'));
    hintPanel_->adjustSize();
    hintPanel_->move(view_->mapTo(this, pos) + QPoint(kHintOffset, kHintOffset));
    hintPanel_->show();
    hintPanel_->raise();
    hintIdleTicks_ = 0;
    hintTimer_.start();
}

void ChartWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    arrange();
    if (isVisible()) fillSeries();
}

void ChartWindow::wheelEvent(QWheelEvent* event) {
    // Wheel turns that reach the window itself zoom too; accepting the event keeps it from being
    // passed on to the parent.
    zoom(event->angleDelta().y());
    event->accept();
}

} // namespace pelago
