/*
 * Builds a modal dialog holding a single label and lets a caller open it, replace its text and
 * have it accepted after a delay. Opening returns at once, so the caller goes on working while the
 * dialog shows.
 */
#include "firmware_waiting_window.h"

#include "update/firmware/firmware_update.h"

#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace pelago {

FirmwareWaitingWindow::FirmwareWaitingWindow(QWidget* owner)
    : QObject(owner), window_(new QDialog(owner)), label_(new QLabel(window_)) {
    window_->setObjectName(QStringLiteral("firmwareWaiting"));
    window_->setWindowTitle(firmware::FirmwareUpdate::waitingTitle());
    window_->setModal(true);
    window_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    label_->setObjectName(QStringLiteral("firmwareWaitingText"));
    auto* layout = new QVBoxLayout(window_);
    layout->addWidget(label_);
    window_->setMinimumWidth(300);
}

void FirmwareWaitingWindow::open(const QString& text) {
    label_->setText(text);
    // Modal but not blocking: the update's timer and the port's signals must go on meanwhile.
    window_->open();
}

void FirmwareWaitingWindow::setText(const QString& text) {
    label_->setText(text);
}

void FirmwareWaitingWindow::closeAfter(int delayMs) {
    // The dialog is the timer's context object, so if it is destroyed before the delay ends, the
    // call is dropped.
    QTimer::singleShot(delayMs, window_, &QDialog::accept);
}

} // namespace pelago
