/*
 * Keeps a modal window open while a wave job calculates. follow() lends the job to the window and
 * starts the clock and the poll timer; each tick asks the job for a report, shows it and closes
 * the window once the state is no longer Running. Leaving the window in any other way makes
 * follow() abandon the job.
 */
#include "wave_progress_dialog.h"

#include "wave/wave_job.h"

#include <QDateTime>
#include <QLabel>
#include <QVBoxLayout>

namespace pelago {

namespace {
const QString kFrequencyCaption = QStringLiteral("采样频率:   ");
const QString kCountCaption = QStringLiteral("计算波浪数： ");
} // namespace

WaveProgressDialog::WaveProgressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("waveProgress"));
    setWindowTitle(QStringLiteral("波浪计算进度显示"));
    setFixedSize(kWidth, kHeight);
    setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) &
                   ~Qt::WindowContextHelpButtonHint);

    // White text on the highlight colour.
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, look.color(QPalette::Highlight));
    look.setColor(QPalette::WindowText, Qt::white);
    setPalette(look);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(10);
    const auto line = [&](const QString& text, const char* name) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        layout->addWidget(label);
        return label;
    };
    frequency_ = line(kFrequencyCaption, "frequencyLabel");
    mode_ = line(QString(), "modeLabel");
    count_ = line(kCountCaption, "countLabel");
    layout->addStretch();
    line(QStringLiteral("波浪参数计算过程比较长，请耐心等待..."), "noteLabel");

    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &WaveProgressDialog::pollNow);
}

bool WaveProgressDialog::follow(WaveJob& job) {
    job_ = &job;
    // Clears what an earlier run left in the labels; the first poll comes only after a full timer
    // interval.
    frequency_->setText(kFrequencyCaption);
    mode_->clear();
    count_->setText(kCountCaption);
    if (QWidget* owner = parentWidget()) move(owner->window()->geometry().center() - rect().center());
    clock_.start();
    timer_.start();
    // Runs its own event loop, in which the timer ticks arrive; pollNow() ends it through
    // accept().
    const int result = exec();
    timer_.stop();
    if (result != QDialog::Accepted) job.abandon(QDateTime::currentDateTime());
    // The job is borrowed only for this call; from here on pollNow() returns without doing
    // anything.
    job_ = nullptr;
    return result == QDialog::Accepted;
}

void WaveProgressDialog::pollNow() {
    if (!job_) return;
    const CalculationWatch::Report report = job_->poll(clock_.elapsed());
    frequency_->setText(kFrequencyCaption + report.frequency);
    mode_->setText(report.mode);
    count_->setText(kCountCaption + report.waveNumber);
    // Accepts on every state but Running, so true from follow() says that the calculation ended,
    // not that it succeeded.
    if (report.state != CalculationWatch::State::Running) {
        timer_.stop();
        accept();
    }
}

} // namespace pelago
