/*
 * Judges a running calculation from snapshots of the settings file plus a liveness callback. begin
 * resets the silence clock, then repeated poll calls compare the progress texts with the last ones
 * seen and return Running, Finished or Failed. Both must get milliseconds from the same clock.
 */
#include "calculation_watch.h"

#include "common/profile_file.h"

namespace pelago {

namespace {
const QString kCalWave = QStringLiteral("Cal_WAVE");
const QString kProcedure = QStringLiteral("Procedure");

bool ended(const ProfileDocument& doc) {
    // A missing NowState reads as 0, which counts as still running.
    return doc.readInt(kCalWave, QStringLiteral("NowState"), 0) < 0;
}
} // namespace

const QString CalculationWatch::kEndedSilentlyText =
    QStringLiteral("Wave calculator ended without a result.");
const QString CalculationWatch::kNoResponseText = QStringLiteral("Wave calculator does not respond.");

CalculationWatch::CalculationWatch(QString settingsPath, std::function<bool()> calculatorLives)
    : path_(std::move(settingsPath)), calculatorLives_(std::move(calculatorLives)) {}

void CalculationWatch::begin(qint64 nowMs) {
    lastProgress_.clear();
    lastChangeMs_ = nowMs;
}

CalculationWatch::Report CalculationWatch::poll(qint64 nowMs) {
    ProfileDocument doc = ProfileDocument::load(path_);
    Report report;
    report.frequency = doc.readString(kProcedure, QStringLiteral("frequency"));
    report.mode = doc.readString(kProcedure, QStringLiteral("WorkMode"));
    report.waveNumber = doc.readString(kProcedure, QStringLiteral("WaveNumber"));

    if (!ended(doc) && !calculatorLives_()) {
        // It may have written its end just before it exited: look once more.
        doc = ProfileDocument::load(path_);
        if (!ended(doc)) {
            report.state = State::Failed;
            report.failure = doc.readString(kProcedure, QStringLiteral("MError"));
            if (report.failure.isEmpty()) report.failure = kEndedSilentlyText;
            return report;
        }
    }
    // doc may be the second load here, so the end state and MError are the newest, while the
    // progress texts in report come from the first load.
    if (ended(doc)) {
        const QString failure = doc.readString(kProcedure, QStringLiteral("MError"));
        report.state = failure.isEmpty() ? State::Finished : State::Failed;
        report.failure = failure;
        return report;
    }

    const QString progress = report.frequency + u'\n' + report.mode + u'\n' + report.waveNumber;
    // begin leaves lastProgress_ empty while progress holds at least two line breaks, so the first
    // poll counts as a change and restarts the silence clock even when nothing has been written
    // yet.
    if (progress != lastProgress_) {
        lastProgress_ = progress;
        lastChangeMs_ = nowMs;
    } else if (nowMs - lastChangeMs_ >= kSilenceLimitMs) {
        report.state = State::Failed;
        report.failure = kNoResponseText;
    }
    return report;
}

} // namespace pelago
