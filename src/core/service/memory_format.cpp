/*
 * Runs a memory format from sending the command to reporting its duration. start() sends the
 * frames, begins the wait for the logger and starts the one-second estimate. The logger's answer,
 * a changed pressure or an exhausted estimate each lead to requestClose(), whose short timer then
 * ends the run. The running progress timer is what marks a wait as active.
 */
#include "memory_format.h"

#include "link/command_set.h"
#include "session/session.h"
#include "shell/journal.h"

namespace pelago {

MemoryFormat::MemoryFormat(Session& session, Journal& journal, QObject* parent)
    : QObject(parent), session_(session), journal_(journal) {
    progressTimer_.setInterval(kProgressMs);
    connect(&progressTimer_, &QTimer::timeout, this, &MemoryFormat::progressTick);
    closeTimer_.setSingleShot(true);
    closeTimer_.setInterval(kCloseDelayMs);
    connect(&closeTimer_, &QTimer::timeout, this, [this] {
        // Stopped before the signals go out, so isWaiting() is already false for whoever handles
        // closed() or finished().
        progressTimer_.stop();
        emit progressChanged(estimate_.percentText(), 0);
        emit closed();
        const QDateTime now = now_();
        const QString message = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                                QStringLiteral("  Format Rom done (%1 s).").arg(startedAt_.secsTo(now));
        journal_.append(message);
        emit finished(message);
    });
    // The logger answers again: it has finished.
    connect(&session_.formatWait(), &FormatWait::loggerAnswered, this, [this] {
        // After stopProgress() a late answer no longer closes anything.
        if (progressTimer_.isActive()) requestClose();
    });
}

TimedFrames MemoryFormat::formatFrames() {
    TimedFrames frames;
    // The first frame has no pause and the other two 200 ms each, so the pauses add up to 400 ms.
    for (int i = 0; i < kSendings; ++i)
        frames << TimedFrame{i == 0 ? 0 : kSendPauseMs, command::formatMemory()};
    return frames;
}

void MemoryFormat::start() {
    sending_.begin(formatFrames());
    session_.run(sending_);
    startedAt_ = now_();
    journal_.append(startedAt_.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                    QStringLiteral("  Format Rom."));
    session_.startFormatWait();
    estimate_.restart(session_.instrument().pageMask());
    lastPressure_.clear();
    progressTimer_.start();
    emit started(estimate_.percentText());
}

void MemoryFormat::progressTick() {
    const bool givenUp = estimate_.tick();
    emit progressChanged(estimate_.percentText(), estimate_.barValue());
    if (givenUp) requestClose();
}

// A logger that answers live readings again has finished formatting.
void MemoryFormat::watchPressure(const QString& pressureText) {
    const bool changed = pressureText != lastPressure_;
    // Remembered even while the bar is too low to act on, so a reading that changed early and then
    // stays put is not taken for a new change once the bar reaches 11.
    lastPressure_ = pressureText;
    if (changed && progressTimer_.isActive() && estimate_.barValue() > kPressureWatchFromBar) requestClose();
}

void MemoryFormat::requestClose() {
    // Further triggers can come while the close delay runs; restarting the timer would postpone
    // the close and announce it twice.
    if (closeTimer_.isActive()) return;
    closeTimer_.start();
    emit closeRequested();
}

QString formatQuestion(const QString& question, const QStringList& notDownloaded, const QString& caption) {
    if (notDownloaded.isEmpty()) return question;
    return question + QStringLiteral("\n\n") + caption + u'\n' + notDownloaded.join(u'\n');
}

} // namespace pelago
