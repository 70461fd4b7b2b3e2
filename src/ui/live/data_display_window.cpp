/*
 * Scrolls a fixed ring of labels upwards, one pixel per timer tick, so no label is created or
 * deleted while it runs. setNewestLine() only stores a text, and scrollStep() shows it when a
 * label wraps from top to bottom. Readings that arrive between two wraps overwrite each other. The
 * timer runs only while the window is shown.
 */
#include "data_display_window.h"

#include "live/live_format.h"

#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

namespace pelago {

DataDisplayWindow::DataDisplayWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Data Display"));
    setObjectName(QStringLiteral("liveText"));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    header_ = new QLabel(liveTextHeader(ThirdValue::Depth), this);
    header_->setFont(fixed);
    auto* panel = new QWidget(this);
    panel->setAttribute(Qt::WA_OpaquePaintEvent, false);
    panel->setFixedHeight(kLines * kLineHeight);
    // Room for a whole reading line: four values with their wide column gaps.
    const int width = QFontMetrics(fixed).horizontalAdvance(QString(96, u'0'));
    for (int i = 0; i < kLines; ++i) {
        auto* line = new QLabel(panel);
        line->setFont(fixed);
        line->setGeometry(0, i * kLineHeight, width, kLineHeight);
        lines_.append(line);
    }
    panel->setMinimumWidth(width);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header_);
    layout->addWidget(panel);

    scrollTimer_.setInterval(kScrollMs);
    connect(&scrollTimer_, &QTimer::timeout, this, &DataDisplayWindow::scrollStep);
}

void DataDisplayWindow::setHeader(const QString& text) {
    header_->setText(text);
}

void DataDisplayWindow::scrollStep() {
    for (QLabel* line : std::as_const(lines_)) {
        int y = line->y() - 1;
        if (y < -kLineHeight) {
            // The jump of 20 × 15 = 300 pixels keeps the spacing even: a label at -16 lands on
            // 284, 15 below the last one at 269. One label wraps every 15 ticks, about 720 ms.
            y += kLines * kLineHeight;
            line->setText(newest_);
        }
        line->move(line->x(), y);
    }
}

void DataDisplayWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    scrollTimer_.start();
}

void DataDisplayWindow::hideEvent(QHideEvent* event) {
    scrollTimer_.stop();
    QDialog::hideEvent(event);
}

} // namespace pelago
