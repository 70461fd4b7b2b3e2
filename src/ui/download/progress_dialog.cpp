/*
 * Fills a given window with the progress controls and turns its cancel button, frame button and
 * Escape into cancelRequested(). The expected order is open(), then setProgress() as often as
 * needed, then close(); after a cancel the window stays up until close() is called. Being a child
 * of the window, this object is deleted along with it.
 */
#include "progress_dialog.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelago {

ProgressDialog::ProgressDialog(QDialog* window) : QObject(window), window_(window) {
    window_->setWindowTitle(QStringLiteral("PROGRESS"));
    window_->setFixedSize(kWidth, kHeight);
    window_->setModal(true);
    message_ = new QLabel(window_);
    message_->setObjectName(QStringLiteral("progressMessage"));
    bar_ = new QProgressBar(window_);
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    // Blanks give the label some width before the first percentage arrives; open() puts them back.
    percent_ = new QLabel(QStringLiteral("     "), window_);
    percent_->setObjectName(QStringLiteral("progressPercentage"));
    cancel_ = new QPushButton(QStringLiteral("取消"), window_);
    cancel_->setObjectName(QStringLiteral("progressCancel"));
    auto* layout = new QVBoxLayout(window_);
    layout->addWidget(message_);
    auto* row = new QHBoxLayout;
    row->addWidget(bar_, 1);
    row->addWidget(percent_);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::cancelRequested);
    window_->installEventFilter(this);
}

void ProgressDialog::open(const QString& message, const QString& cancelText) {
    message_->setText(message);
    // An empty text keeps the wording already on the button.
    if (!cancelText.isEmpty()) cancel_->setText(cancelText);
    bar_->setValue(0);
    percent_->setText(QStringLiteral("     "));
    // Modal without a nested event loop: the timers and the serial line carry on underneath.
    window_->open();
}

void ProgressDialog::setProgress(const DownloadProgress& progress) {
    // Only the bar is limited: a percentage of 104 fills it at 100, while the label shows its text
    // as given.
    bar_->setValue(std::clamp(progress.percent, 0, 100));
    percent_->setText(progress.label);
}

void ProgressDialog::close() {
    // Raised while hiding, so that a Close event sent during hide() is let through rather than
    // taken for a cancel.
    closing_ = true;
    window_->hide();
    closing_ = false;
}

bool ProgressDialog::eventFilter(QObject* watched, QEvent* event) {
    // The frame's close button and Escape ask to cancel; only the download closes the window.
    if (watched == window_ && !closing_ && event->type() == QEvent::Close) {
        // The ignored event is what tells Qt to leave the window open; returning true alone would
        // not.
        event->ignore();
        emit cancelRequested();
        return true;
    }
    // Swallowed here because QDialog would otherwise reject and hide the window by itself on
    // Escape.
    if (watched == window_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        emit cancelRequested();
        return true;
    }
    return false;
}

} // namespace pelago
