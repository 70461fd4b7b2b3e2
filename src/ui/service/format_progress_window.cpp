/*
 * Fills a ready-made dialog with a message, a percentage and a bar, and reports its hiding through
 * one signal. Opening resets the bar to 0, and later updates replace just the percentage and the
 * bar value. The event filter watches the dialog itself, so the signal also comes when the hiding
 * did not start here.
 */
#include "format_progress_window.h"

#include "caption_binder.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace pelago {

FormatProgressWindow::FormatProgressWindow(QDialog* window) : QObject(window), window_(window) {
    window_->setWindowTitle(QStringLiteral("INFO"));
    window_->setModal(true);
    // No border icons: only the format's end closes it.
    window_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    message_ = new QLabel(QStringLiteral("Formating..."), window_);
    percent_ = new QLabel(window_);
    percent_->setObjectName(QStringLiteral("formatPercentage"));
    percent_->setAlignment(Qt::AlignCenter);
    bar_ = new QProgressBar(window_);
    bar_->setObjectName(QStringLiteral("formatBar"));
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    auto* layout = new QVBoxLayout(window_);
    layout->addWidget(message_);
    layout->addWidget(percent_);
    layout->addWidget(bar_);
    window_->setMinimumWidth(360);
    window_->installEventFilter(this);
}

void FormatProgressWindow::bindCaptions(CaptionBinder& binder) {
    binder.bind(
        QStringLiteral("SUB"), QStringLiteral("sub_format_wait"),
        [this](const QString& t) { message_->setText(t); }, CaptionBinder::List::Second);
}

void FormatProgressWindow::open(const QString& percentText) {
    show(percentText, 0);
    // Centres over the top-level window of the parent. adjustSize comes first because the move
    // uses the dialog's own size: with the owner's centre at (500, 400) and a dialog of 360 by
    // 100, rect().center() is (179, 49) and the corner goes to (321, 351).
    if (window_->parentWidget()) {
        const QRect owner = window_->parentWidget()->window()->geometry();
        window_->adjustSize();
        window_->move(owner.center() - window_->rect().center());
    }
    window_->open();
}

void FormatProgressWindow::show(const QString& percentText, int barValue) {
    percent_->setText(percentText);
    bar_->setValue(barValue);
}

void FormatProgressWindow::close() {
    window_->hide();
}

bool FormatProgressWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Hide) emit closed();
    return false;
}

} // namespace pelago
