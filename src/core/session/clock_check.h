#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>

namespace pelago {

class InstrumentState;
class Journal;
class LanguageTable;

// After each polling run, compares the logger's clock (as the clock field shows it) with the PC's
// and, when they differ by more than five minutes, asks the user whether to correct it. After a
// correction no question is asked for ten minutes; a refusal asks again at the next check.
class ClockCheck : public QObject {
    Q_OBJECT
  public:
    static constexpr int kToleranceS = 300;
    static constexpr int kQuietAfterCorrectionS = 600;
    static constexpr int kClockReadAtCountdown = 596; // read the corrected clock back 4 s later

    ClockCheck(InstrumentState& instrument, Journal& journal, const LanguageTable& language,
               QObject* parent = nullptr);

    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }
    void check();
    // The answer of the confirmation window, given while confirmationRequested is handled.
    void answer(bool confirmed);
    // One second passed; returns true when the corrected clock should be read back now.
    bool secondElapsed();

    int correctionCountdownS() const { return countdownS_; }
    bool isAsking() const { return marker_ == kAsking; }

  signals:
    // Show the confirmation window with these two lines and call answer().
    void confirmationRequested(const QString& line1, const QString& line2);
    // The user agreed: set the logger clock to the PC's time.
    void correctionRequested();

  private:
    static constexpr int kAsking = 99;
    static constexpr int kConfirmed = 100;

    InstrumentState& instrument_;
    Journal& journal_;
    const LanguageTable& language_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    int marker_ = 0;
    int countdownS_ = 0;
};

} // namespace pelago
