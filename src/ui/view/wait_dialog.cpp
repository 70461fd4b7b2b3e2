/*
 * Drives a small modal window from outside: begin() marks it busy and shows it, setProgress()
 * moves the bar, and finish() clears the mark and hides it. While the mark is set, neither Esc nor
 * the close button closes the window.
 */
#include "wait_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace pelago {

namespace {
constexpr int kBarSteps = 1000;
}

WaitDialog::WaitDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("exportWait"));
    setWindowTitle(QStringLiteral("等待"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    note_ = new QLabel(QStringLiteral("解压数据中, 时间比较长....    "), this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, kBarSteps);
    bar_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(note_);
    layout->addWidget(bar_);
    setFixedSize(360, 110);
}

void WaitDialog::begin() {
    busy_ = true;
    bar_->setValue(0);
    // Returns at once, unlike exec(), so the caller goes on and can report progress.
    show();
    raise();
}

void WaitDialog::setProgress(qint64 done, qint64 total) {
    if (total <= 0) return;
    // Scaled to the bar's steps in 64 bits: 3 of 8 gives 375. The clamp keeps the bar in range
    // when done exceeds total.
    bar_->setValue(int(std::clamp<qint64>(done * kBarSteps / total, 0, kBarSteps)));
}

void WaitDialog::finish() {
    busy_ = false;
    hide();
}

// The work behind the window goes on whatever the user presses; the window closes with it.
void WaitDialog::reject() {
    if (!busy_) QDialog::reject();
}

void WaitDialog::closeEvent(QCloseEvent* event) {
    if (busy_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace pelago
