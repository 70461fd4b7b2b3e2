#pragma once

#include "calculation_watch.h"
#include "calculator_process.h"
#include "wave_hand_over.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>

namespace pelago {

struct BuildProfile;

// The main program's wave calculation from request to results: the checks, the hand-over, starting
// the calculator, following it, and the busy state that keeps a second request (and opening another
// file) out while one runs. The windows ask it what to do next; it touches no widget.
//
// Busy: Idle → (request) Ready → (no results yet: calculator started) Running → (calculator ended)
// Ready → (results window opens) Idle. Closing the progress window early goes back to Idle.
class WaveJob {
  public:
    enum class Busy : quint8 { Idle = 0, Running = 1, Ready = 2 };

    // What the window does after a request.
    enum class Next {
        Nothing,      // stop (with `message` in a box when it is not empty)
        ShowResults,  // open the results window
        ShowProgress, // the calculator runs: open the progress window
    };
    struct Answer {
        Next next = Next::Nothing;
        QString message;
    };

    static const QString kBusyText;
    static const QString kIncompleteText;
    static const QString kInstallText;
    static const QString kFormatText;

    // How the calculator process is started and watched; tests put their own in.
    struct Calculator {
        std::function<qint64(const QString& program, const QString& appRoot)> start =
            &CalculatorProcess::start;
        std::function<bool(qint64)> lives = &CalculatorProcess::lives;
        std::function<void(qint64)> end = &CalculatorProcess::end;
    };

    WaveJob(AppFolder folder, const BuildProfile& profile);
    WaveJob(AppFolder folder, const BuildProfile& profile, Calculator calculator);

    Busy busy() const { return busy_; }
    bool calculating() const { return busy_ == Busy::Running; }
    const WaveHandOver& handOver() const { return handOver_; }

    // "计算/显示波参数" for the local file `item` (list text); `serialShown` is the instrument serial
    // number on the page (the PelagoA build takes small-mask files of "094" loggers).
    Answer computeOrShow(const QString& item, const WaveHandOver::Parameters& parameters,
                         const QString& serialShown, qint64 nowMs);
    // The progress window's look at the calculator. When it reports an end (finished or failed) the
    // job is Ready and the progress window closes.
    CalculationWatch::Report poll(qint64 nowMs);
    // The progress window was closed before the calculator ended: the calculator is ended and the
    // files it had begun are set aside, so that a later request neither finds it still running nor
    // takes its partial results for complete ones.
    void abandon(const QDateTime& now);
    // The results window is about to open: true (and Idle) when results are ready to be shown.
    bool takeResults();

    // "清除上次波浪参数": sets the file's results aside under time-stamped names.
    Answer setAside(const QString& item, const WaveHandOver::Parameters& parameters, const QDateTime& now);

    // The result base path of the last request.
    QString basePath() const { return basePath_; }
    // Why the last calculation ended without complete results; empty when it finished.
    QString failure() const { return failure_; }
    // The names given by the last setting aside.
    QStringList setAsideNames() const { return setAsideNames_; }
    qint64 calculatorId() const { return calculatorId_; }

  private:
    static QString messageFor(WaveHandOver::Check check);

    WaveHandOver handOver_;
    const BuildProfile& profile_;
    Calculator calculator_;
    std::unique_ptr<CalculationWatch> watch_;
    Busy busy_ = Busy::Idle;
    QString basePath_;
    QString failure_;
    QStringList setAsideNames_;
    qint64 calculatorId_ = 0;
};

} // namespace pelago
