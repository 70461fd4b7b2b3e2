/*
 * Exercises the rules that run while a user edits a task: filtering of typed text, duration
 * wording, the reaction to a changed field and the reaction to a changed mode. Filters take text
 * and caret and return both corrected. The field rule judges the resulting text and gives back the
 * text to show, a duration, a message and whether the estimate restarts, while its apply variant
 * writes to the task. The mode rule changes the task and also returns what the page should show.
 * Duration and field tests read their words from one language table, loaded before the first test.
 */
#include "task/duration_text.h"
#include "task/field_change_rules.h"
#include "task/mode_change.h"
#include "task/task_field_filters.h"

#include "lang/language_table.h"
#include "link/recording_task.h"

#include <QTest>

using namespace pelago;

class TaskRulesTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void digitField_data();
    void digitField();
    void varField_data();
    void varField();
    void taskName_cutTo64();
    void durationText_data();
    void durationText();
    void fieldChange_data();
    void fieldChange();
    void fieldChange_storesReplacedCount();
    void modeChange_data();
    void modeChange();

  private:
    // Loaded once in initTestCase and then only read, so the tests can share it.
    LanguageTable language_;
};

void TaskRulesTest::initTestCase() {
    QVERIFY(language_.load(QStringLiteral(PELAGO_ENGLISH_LAG)));
}

// Caret positions count the characters to the left. The expected caret is the old one minus the
// characters dropped to its left, limited to the length of the shown text.
void TaskRulesTest::digitField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("shownCaret");
    QTest::newRow("letter at the end") << "12a3" << 4 << 9 << "123" << 3;
    // The letter lies to the left of caret 3, so the caret moves to 2 and stays between the same
    // digits.
    QTest::newRow("letter before the caret") << "12a3" << 3 << 9 << "123" << 2;
    // Here the dropped letter is to the right, and the caret keeps its place.
    QTest::newRow("letter after the caret") << "12a3" << 2 << 9 << "123" << 2;
    QTest::newRow("ten digits") << "1234567890" << 10 << 9 << "123456789" << 9;
    // The order is visible here: cutting to nine characters leaves 12345678x, and dropping the
    // letter leaves eight digits. Filtering first would have let the 9 in.
    QTest::newRow("cut before filtering") << "12345678x9" << 10 << 9 << "12345678" << 8;
    // Digit fields take neither sign nor point, so the text becomes a different number, 15, and
    // the caret behind the dropped sign goes to 0.
    QTest::newRow("sign and point") << "-1.5" << 1 << 9 << "15" << 0;
    QTest::newRow("burst seconds") << "1234567" << 7 << 5 << "12345" << 5;
    QTest::newRow("pause seconds") << "1234567" << 3 << 6 << "123456" << 3;
    QTest::newRow("empty") << "" << 0 << 9 << "" << 0;
}

void TaskRulesTest::digitField() {
    QFETCH(QString, typed);
    QFETCH(int, caret);
    QFETCH(int, maxLength);
    QFETCH(QString, shown);
    QFETCH(int, shownCaret);
    const FilteredField result = filterDigitField(typed, caret, maxLength);
    QCOMPARE(result.text, shown);
    QCOMPARE(result.caret, shownCaret);
}

// These fields accept signs, one point and an exponent, and hold ten characters. The limit belongs
// to the filter, so there is no length column.
void TaskRulesTest::varField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("shownCaret");
    // A minus is kept even in the middle; the filter screens characters and doesn't check that the
    // text is a valid number.
    QTest::newRow("minus between digits") << "1-2" << 3 << "1-2" << 3;
    // Both the letter and the second point lie left of caret 6, so it moves to 4.
    QTest::newRow("second point dropped") << "a1.2.3" << 6 << "1.23" << 4;
    // A zero is put in front of a leading point, and the caret moves right with the text, from 2
    // to 3.
    QTest::newRow("leading point") << ".5" << 2 << "0.5" << 3;
    // The second plus sits right after the caret, so dropping it leaves the caret at 2.
    QTest::newRow("second plus dropped") << "+1+2" << 2 << "+12" << 2;
    QTest::newRow("exponent") << "1e-3x" << 5 << "1e-3" << 4;
    QTest::newRow("eleven characters") << "12345678901" << 11 << "1234567890" << 10;
}

void TaskRulesTest::varField() {
    QFETCH(QString, typed);
    QFETCH(int, caret);
    QFETCH(QString, shown);
    QFETCH(int, shownCaret);
    const FilteredField result = filterVarField(typed, caret);
    QCOMPARE(result.text, shown);
    QCOMPARE(result.caret, shownCaret);
}

void TaskRulesTest::taskName_cutTo64() {
    const QString typed = QString(70, QLatin1Char('n'));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. A caret beyond the cut is pulled back to the new end, 64.
    QCOMPARE(filterTaskName(typed, 70), (FilteredField{QString(64, QLatin1Char('n')), 64}));
    // A caret within the kept part isn't moved by the cut.
    QCOMPARE(filterTaskName(typed, 10).caret, 10);
}

// All four units are printed, zeros included, and the unit words stay plural after 1.
void TaskRulesTest::durationText_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    // 90061 is 86400 + 3600 + 60 + 1.
    QTest::newRow("one of each") << qint64(90061) << "1 days 1 hours 1 minutes 1 seconds";
    QTest::newRow("seconds only") << qint64(59) << "0 days 0 hours 0 minutes 59 seconds";
    // Nine digits are the most an interval field holds. 11574 days are 999993600 s, and the
    // remaining 6399 s are 1 hour 46 minutes 39 seconds.
    QTest::newRow("largest digit field") << qint64(999999999) << "11574 days 1 hours 46 minutes 39 seconds";
}

void TaskRulesTest::durationText() {
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    // The namespace is spelled out because the test slot of the same name would hide the function.
    QCOMPARE(pelago::durationText(seconds, language_), text);
}

// A refused value keeps its text on screen, shows no duration, names a message and doesn't restart
// the estimate. Limits are tested on both sides where a field has one.
void TaskRulesTest::fieldChange_data() {
    QTest::addColumn<TaskField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("messageKey");
    QTest::addColumn<bool>("restarts");
    const QString minute = QStringLiteral("0 days 0 hours 1 minutes 0 seconds");
    QTest::newRow("mode 1 interval") << TaskField::IntervalRecordInterval << "60"
                                     << "60" << minute << "" << true;
    // An empty field shows no duration at all, not one of zero seconds, yet the estimate still
    // restarts because an input has changed.
    QTest::newRow("empty interval") << TaskField::IntervalRecordInterval << ""
                                    << ""
                                    << ""
                                    << "" << true;
    // 65280 is still accepted, and 65300 in the next row is refused.
    QTest::newRow("mode 2 interval at limit") << TaskField::AverageRecordInterval << "65280"
                                              << "65280"
                                              << "0 days 18 hours 8 minutes 0 seconds"
                                              << "" << true;
    QTest::newRow("mode 2 interval too big") << TaskField::AverageRecordInterval << "65300"
                                             << "65300"
                                             << ""
                                             << "info_sample_toobig" << false;
    // Mode 2 reports a bad count under its own message key; modes 3 and 5 use another one for the
    // same limit of 250.
    QTest::newRow("mode 2 count too big") << TaskField::AverageCount << "251"
                                          << "251"
                                          << ""
                                          << "info_aver_times" << false;
    QTest::newRow("mode 2 count at limit") << TaskField::AverageCount << "250"
                                           << "250"
                                           << ""
                                           << "" << true;
    // A count that reads as zero is replaced by 1, however many zeros were typed. That is a
    // correction and not a refusal, so there is no message and the estimate restarts.
    QTest::newRow("mode 2 count zero") << TaskField::AverageCount << "000"
                                       << "1"
                                       << ""
                                       << "" << true;
    QTest::newRow("mode 3 count too big") << TaskField::EventAverageCount << "251"
                                          << "251"
                                          << ""
                                          << "info_error_aver_times" << false;
    QTest::newRow("mode 3 count zero") << TaskField::EventAverageCount << "0"
                                       << "1"
                                       << ""
                                       << "" << true;
    // An event interval doesn't restart the estimate even when accepted, so false in the last
    // column doesn't by itself mean a refusal. In mode 3 the value 70000 passes, although the
    // threshold group stops at 65535.
    QTest::newRow("mode 3 event interval") << TaskField::EventEventInterval << "70000"
                                           << "70000"
                                           << "0 days 19 hours 26 minutes 40 seconds"
                                           << "" << false;
    QTest::newRow("mode 3 record interval") << TaskField::EventRecordInterval << "60"
                                            << "60" << minute << "" << true;
    QTest::newRow("threshold event interval at limit") << TaskField::ThresholdEventInterval << "65535"
                                                       << "65535"
                                                       << "0 days 18 hours 12 minutes 15 seconds"
                                                       << "" << false;
    QTest::newRow("threshold event interval too big") << TaskField::ThresholdEventInterval << "65536"
                                                      << "65536"
                                                      << ""
                                                      << "info_error_test_time" << false;
    QTest::newRow("threshold count too big") << TaskField::ThresholdAverageCount << "300"
                                             << "300"
                                             << ""
                                             << "info_error_aver_times" << false;
    QTest::newRow("threshold record interval") << TaskField::ThresholdRecordInterval << "60"
                                               << "60" << minute << "" << true;
    QTest::newRow("burst seconds") << TaskField::BurstSeconds << "512"
                                   << "512"
                                   << "0 days 0 hours 8 minutes 32 seconds"
                                   << "" << true;
    QTest::newRow("pause seconds") << TaskField::PauseSeconds << "1288"
                                   << "1288"
                                   << "0 days 0 hours 21 minutes 28 seconds"
                                   << "" << true;
}

void TaskRulesTest::fieldChange() {
    QFETCH(TaskField, field);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, duration);
    QFETCH(QString, messageKey);
    QFETCH(bool, restarts);
    const FieldChange change = fieldChangeRule(field, text, language_);
    QCOMPARE(change.text, shown);
    QCOMPARE(change.durationText, duration);
    QCOMPARE(change.message.key, messageKey);
    // The wording is looked up by key, so a changed translation doesn't break the test, while a
    // message taken from another section or key does.
    QCOMPARE(change.message.text, language_.text(QStringLiteral("SYSTEMINFORMATION"), messageKey));
    QCOMPARE(change.restartsEstimate, restarts);
}

// The plain rule just returns the corrected text; this variant stores it in the task. The
// untouched event count shows that the correction lands in the named field alone.
void TaskRulesTest::fieldChange_storesReplacedCount() {
    RecordingTask task;
    task.threshold.averageCount = QStringLiteral("0");
    applyFieldChangeRule(task, TaskField::ThresholdAverageCount, language_);
    QCOMPARE(task.threshold.averageCount, QStringLiteral("1"));
    QCOMPARE(task.event.averageCount, QString());
}

void TaskRulesTest::modeChange_data() {
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("rateBefore");
    QTest::addColumn<int>("kept");
    QTest::addColumn<TaskGroup>("group");
    QTest::addColumn<bool>("thresholdRecordShown");
    QTest::addColumn<int>("continuousRate");
    // No chosen mode is a valid state: it is kept and no group is shown.
    QTest::newRow("none") << -1 << "1.4.0.0" << -1 << -1 << TaskGroup::None << true << -1;
    QTest::newRow("mode 1") << 0 << "" << -1 << 0 << TaskGroup::Interval << true << -1;
    QTest::newRow("mode 2") << 1 << "" << -1 << 1 << TaskGroup::Average << true << -1;
    QTest::newRow("mode 3") << 2 << "" << -1 << 2 << TaskGroup::Event << true << -1;
    // Mode 4 uses the threshold group without its record interval. For the other rows the flag is
    // true, even where another group is on screen.
    QTest::newRow("mode 4 hides record") << 3 << "" << -1 << 3 << TaskGroup::Threshold << false << -1;
    QTest::newRow("mode 5") << 4 << "" << -1 << 4 << TaskGroup::Threshold << true << -1;
    QTest::newRow("mode 6") << 5 << "" << -1 << 5 << TaskGroup::Threshold << true << -1;
    // Mode 7 can't stay without a rate, so an unset one becomes index 0, 2 Hz. The next row shows
    // that an earlier choice is kept.
    QTest::newRow("mode 7 gets 2 Hz") << 6 << "" << -1 << 6 << TaskGroup::Continuous << true << 0;
    QTest::newRow("mode 7 keeps its rate") << 6 << "" << 3 << 6 << TaskGroup::Continuous << true << 3;
    // An empty firmware text, as when no instrument is connected, counts as too old for mode 8.
    QTest::newRow("mode 8 unconnected") << 7 << "" << -1 << 6 << TaskGroup::Continuous << true << 0;
    QTest::newRow("mode 8 firmware 1.2.9") << 7 << "1.2.9" << -1 << 6 << TaskGroup::Continuous << true << 0;
    // One step below the limit. The fallback keeps the rate 2 chosen earlier and doesn't reset it
    // to 0.
    QTest::newRow("mode 8 firmware 1.3.0.5")
        << 7 << "1.3.0.5" << 2 << 6 << TaskGroup::Continuous << true << 2;
    // The first accepted version. The mode stays 8, and the continuous rate remains unset because
    // nothing fell back to mode 7.
    QTest::newRow("mode 8 firmware 1.3.0.6") << 7 << "1.3.0.6" << -1 << 7 << TaskGroup::Burst << true << -1;
    QTest::newRow("mode 8 firmware 2.0.0.0") << 7 << "2.0.0.0" << -1 << 7 << TaskGroup::Burst << true << -1;
}

void TaskRulesTest::modeChange() {
    QFETCH(int, chosen);
    QFETCH(QString, firmware);
    QFETCH(int, rateBefore);
    QFETCH(int, kept);
    QFETCH(TaskGroup, group);
    QFETCH(bool, thresholdRecordShown);
    QFETCH(int, continuousRate);
    RecordingTask task;
    task.workMode = chosen;
    task.continuous.sampleRate = rateBefore;
    // Called after mode and rate are set, since it reads both from the task and may overwrite
    // them.
    const ModeView view = applyModeChange(task, firmware);
    QCOMPARE(view, (ModeView{kept, group, thresholdRecordShown}));
    // The fallback has to reach the task as well as the returned view, or the page would show one
    // mode and the task record in another.
    QCOMPARE(task.workMode, kept);
    QCOMPARE(task.continuous.sampleRate, continuousRate);
}

QTEST_GUILESS_MAIN(TaskRulesTest)
#include "test_task_rules.moc"
