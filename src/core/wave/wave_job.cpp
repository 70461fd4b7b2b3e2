/*
 * Runs one wave calculation as a state machine held in `busy_`. A request that passes the
 * hand-over checks either becomes Ready at once, when result files exist, or writes the settings
 * keys, starts the calculator and creates a watch that lives only while Running. Repeated `poll`
 * calls follow that watch until it reports an end, which makes the job Ready, and `takeResults`
 * consumes Ready once. `abandon` is the early way out, and `setAside` moves old results away so
 * that the next request calculates again.
 */
#include "wave_job.h"

#include <QCoreApplication>

namespace pelago {

const QString WaveJob::kBusyText = QStringLiteral("Calculating...");
const QString WaveJob::kIncompleteText =
    QStringLiteral("Incomplete parameters, density, acceleration of gravity, atmospheric pressure, sea bed "
                   "distance required.");
const QString WaveJob::kInstallText = QStringLiteral("Incomplete software installation.");
const QString WaveJob::kFormatText = QStringLiteral("Incorrect file format.");

WaveJob::WaveJob(AppFolder folder, const BuildProfile& profile)
    : WaveJob(std::move(folder), profile, Calculator{}) {}

// Only a reference to `profile` is kept, so the profile must outlive the job.
WaveJob::WaveJob(AppFolder folder, const BuildProfile& profile, Calculator calculator)
    : handOver_(std::move(folder)), profile_(profile), calculator_(std::move(calculator)) {}

QString WaveJob::messageFor(WaveHandOver::Check check) {
    switch (check) {
    case WaveHandOver::Check::IncompleteParameters:
        return kIncompleteText;
    case WaveHandOver::Check::NoCalculator:
        return kInstallText;
    case WaveHandOver::Check::BadFormat:
        return kFormatText;
    case WaveHandOver::Check::Ok:
    case WaveHandOver::Check::NoFile:
    case WaveHandOver::Check::NoRawFile:
        break;
    }
    return {};
}

WaveJob::Answer WaveJob::computeOrShow(const QString& item, const WaveHandOver::Parameters& parameters,
                                       const QString& serialShown, qint64 nowMs) {
    if (busy_ == Busy::Running) return {Next::Nothing, kBusyText};
    const WaveHandOver::Check check =
        handOver_.checkCompute(item, parameters, WaveHandOver::smallMaskAccepted(profile_, serialShown));
    if (check != WaveHandOver::Check::Ok) return {Next::Nothing, messageFor(check)};

    basePath_ = handOver_.resultBasePath(item);
    failure_.clear();
    busy_ = Busy::Ready;
    // Existing results win over the typed parameters: changed values have no effect until the old
    // files are set aside.
    if (WaveHandOver::resultsPresent(basePath_)) return {Next::ShowResults, {}};

    if (!handOver_.writeKeys(QCoreApplication::applicationPid(), item, parameters)) {
        busy_ = Busy::Idle;
        return {Next::Nothing, kInstallText};
    }
    calculatorId_ = calculator_.start(handOver_.calculatorPath(), handOver_.folder().root());
    if (calculatorId_ == 0) {
        // Present but not startable (not executable, say): as good as not installed.
        busy_ = Busy::Idle;
        return {Next::Nothing, kInstallText};
    }
    busy_ = Busy::Running;
    const qint64 id = calculatorId_;
    // The id is captured by value but `calculator_` is reached through `this`, so the job must
    // stay at its address while the watch lives.
    watch_ = std::make_unique<CalculationWatch>(handOver_.folder().settingsPath(),
                                                [this, id] { return calculator_.lives(id); });
    watch_->begin(nowMs);
    return {Next::ShowProgress, {}};
}

CalculationWatch::Report WaveJob::poll(qint64 nowMs) {
    // A call after the end gets Finished even when the calculation failed; the reason remains in
    // `failure_`.
    if (busy_ != Busy::Running || !watch_) {
        CalculationWatch::Report ended;
        ended.state = CalculationWatch::State::Finished;
        return ended;
    }
    CalculationWatch::Report report = watch_->poll(nowMs);
    if (report.state != CalculationWatch::State::Running) {
        busy_ = Busy::Ready;
        failure_ = report.failure;
        // A calculator that stopped answering must not go on writing into the results.
        if (report.failure == CalculationWatch::kNoResponseText) calculator_.end(calculatorId_);
        watch_.reset();
    }
    return report;
}

void WaveJob::abandon(const QDateTime& now) {
    if (busy_ != Busy::Running) return;
    // One last look catches a calculator that completed since the previous poll, whose results are
    // then kept for the next request to find.
    const CalculationWatch::Report last = watch_->poll(now.toMSecsSinceEpoch());
    watch_.reset();
    busy_ = Busy::Idle;
    if (last.state == CalculationWatch::State::Finished) return; // complete after all: keep them
    // The process is ended before the renaming, or it could go on writing under the normal result
    // names.
    calculator_.end(calculatorId_);
    setAsideNames_ = WaveHandOver::setAside(basePath_, now);
}

bool WaveJob::takeResults() {
    if (busy_ != Busy::Ready) return false;
    busy_ = Busy::Idle;
    return true;
}

WaveJob::Answer WaveJob::setAside(const QString& item, const WaveHandOver::Parameters& parameters,
                                  const QDateTime& now) {
    if (busy_ == Busy::Running) return {Next::Nothing, kBusyText};
    // Cleared ahead of the checks, so a refused request does not leave an earlier call's names
    // behind.
    setAsideNames_.clear();
    const WaveHandOver::Check check = handOver_.checkSetAside(item, parameters);
    if (check != WaveHandOver::Check::Ok) return {Next::Nothing, messageFor(check)};
    setAsideNames_ = WaveHandOver::setAside(handOver_.resultBasePath(item), now);
    // This answer is the same when no file was renamed; `setAsideNames_` tells the difference.
    return {};
}

} // namespace pelago
