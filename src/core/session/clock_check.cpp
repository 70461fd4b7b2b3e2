/*
 * Compares the two clocks and takes the user through a correction within a single call of check().
 * marker_ carries the answer from the confirmation window back into that call, and countdownS_,
 * run down by secondElapsed(), both silences further checks and times the read-back.
 */
#include "clock_check.h"

#include "lang/language_table.h"
#include "link/instrument_state.h"
#include "shell/journal.h"

namespace pelago {

ClockCheck::ClockCheck(InstrumentState& instrument, Journal& journal, const LanguageTable& language,
                       QObject* parent)
    : QObject(parent), instrument_(instrument), journal_(journal), language_(language) {}

void ClockCheck::check() {
    const QString shown = instrument_.clockText();
    // The expected form "yyyy-MM-dd HH:mm:ss" is 19 characters long; a text of another length is
    // not compared.
    if (shown.size() != 19) return;
    QDateTime loggerTime = QDateTime::fromString(shown, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!loggerTime.isValid()) loggerTime = QDateTime(QDate(1899, 12, 30), QTime(0, 0)); // the zero date
    const QDateTime now = now_();
    // Whole seconds count, in either direction: 300.9 s is cut to 300 and still tolerated.
    const qint64 differenceS = qAbs(loggerTime.msecsTo(now)) / 1000;
    if (differenceS <= kToleranceS || countdownS_ != 0) return;

    const QString section = QStringLiteral("SYSTEMINFORMATION");
    const QString line1 = language_.text(section, QStringLiteral("info_time_error1"));
    const QString line2 = language_.text(section, QStringLiteral("info_time_error2"));
    if (marker_ != kAsking) {
        journal_.append(line1);
        marker_ = kAsking;
        // answer() has to be called before this emit returns, because the marker is tested right
        // after it.
        emit confirmationRequested(line1, line2);
    }
    if (marker_ == kConfirmed) {
        marker_ = 0;
        countdownS_ = kQuietAfterCorrectionS;
        emit correctionRequested();
        journal_.append(language_.text(section, QStringLiteral("info_change_time")) + QStringLiteral("(") +
                        now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(")."));
    } else {
        marker_ = 0;
    }
}

void ClockCheck::answer(bool confirmed) {
    if (marker_ == kAsking && confirmed) marker_ = kConfirmed;
}

bool ClockCheck::secondElapsed() {
    if (countdownS_ <= 0) return false;
    --countdownS_;
    // Counting from 600, the fourth call reaches 596 and is the one that returns true.
    return countdownS_ == kClockReadAtCountdown;
}

} // namespace pelago
