// The task page of the real main window: it follows the recording task in every work mode, its
// edits reach the task through the filters, the estimate lines appear after a change, and a task
// composed on the page is written to the in-process virtual logger and read back the same.
#include "app_fixture.h"
#include "connection_group.h"
#include "download/progress_dialog.h"
#include "main_window.h"
#include "pages/task_page.h"
#include "session/session.h"
#include "shell/app_folder.h"
#include "shell/build_profile.h"
#include "simulated_transport.h"
#include "skin.h"
#include "status_line.h"
#include "task/task_page_binding.h"
#include "task/task_write_view.h"
#include "widgets/image_button.h"
#include "window_rig.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;

// Qt Test keeps the values of a data column as meta types, so both enums need a declaration before
// addColumn and QFETCH can carry them. The macro specialises a Qt template and has to stand
// outside any namespace.
Q_DECLARE_METATYPE(TaskField)
Q_DECLARE_METATYPE(TaskGroup)

namespace {

// Press and release are sent straight to the widget, so its handlers have run when this returns
// and a check may follow at once. The point (5, 5) must lie inside the widget.
void click(QWidget* w) {
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(5, 5));
}

// Looks a message up in the language the window uses now, so an expected text follows the language
// file instead of a copy kept here.
QString text(const MainWindow& w, const char* section, const char* key) {
    return w.language().text(QString::fromLatin1(section), QString::fromLatin1(key));
}

// The number fields the page shows.
QList<TaskField> shownFields(const TaskPage* page) {
    QList<TaskField> shown;
    // The result keeps the order of numberFields(), and QCOMPARE on lists minds the order, so the
    // expected lists in the data rows must be written in that order too. isVisibleTo(page) answers
    // even while the window itself is not on screen.
    for (TaskField f : page->numberFields())
        if (page->field(f)->isVisibleTo(page)) shown << f;
    return shown;
}

} // namespace

// Qt Test finds the tests through the private slots and runs a function once for each row of its
// _data twin. Each test builds its own Rig, so no window, task or folder passes from one test or
// row to the next.
class TaskPageTest : public QObject {
    Q_OBJECT

    // The main window on the in-process virtual logger, in Chinese, on the task page.
    struct Rig : test::WindowRig {
        // The language is set here because several tests compare with literal Chinese lines.
        // Showing the page also matters to the estimates, which are filled when the task page
        // opens.
        explicit Rig(const BuildProfile& profile = BuildProfile::pelagoB()) : WindowRig(profile) {
            window->chooseLanguage(QStringLiteral("chinese"));
            window->showPage(3);
        }
        // Page and task belong to the window; what these two return is good only while the Rig
        // lives.
        TaskPage* page() const { return window->taskPage(); }
        RecordingTask& task() const { return window->session().task(); }
    };

  private slots:
    void workMode_showsItsGroupAndFields_data();
    void workMode_showsItsGroupAndFields();
    void modelChange_showsOnPage_editReachesModel();
    void typing_filtersAndKeepsCaret_data();
    void typing_filtersAndKeepsCaret();
    void fieldRules_durationAndMessage();
    void estimate_afterChange_matchesWorkedExample_data();
    void estimate_afterChange_matchesWorkedExample();
    void estimate_filledOnOpeningAndOnTaskFromLogger();
    void write_fromPage_readBackEqualsWritten();
    void write_failedCheck_showsMessageAsksNothing();
    void write_cancelled_asksThenGivesUp();
};

void TaskPageTest::workMode_showsItsGroupAndFields_data() {
    // The index counts from 0 while the row names count from 1, so row "8" is index 7.
    QTest::addColumn<int>("mode"); // list index
    QTest::addColumn<QString>("firmware");
    // Differs from mode only in the last two rows, where the burst mode is not available and index
    // 7 falls back to 6.
    QTest::addColumn<int>("shownMode");
    QTest::addColumn<TaskGroup>("group");
    QTest::addColumn<QList<TaskField>>("fields");
    using F = TaskField;
    // A firmware on which burst mode stays selectable; the row with 1.2.9 shows one on which it
    // does not.
    const QString current = QStringLiteral("1.8.0.4");
    QTest::newRow("1") << 0 << current << 0 << TaskGroup::Interval << QList<F>{F::IntervalRecordInterval};
    QTest::newRow("2") << 1 << current << 1 << TaskGroup::Average
                       << QList<F>{F::AverageRecordInterval, F::AverageCount};
    QTest::newRow("3") << 2 << current << 2 << TaskGroup::Event
                       << QList<F>{F::EventEventInterval, F::EventRecordInterval, F::EventAverageCount,
                                   F::EventVar1, F::EventVar2};
    // Index 3 shares the Threshold group with 4 and 5 but hides two of its fields. The visible
    // group alone therefore cannot tell these modes apart, which is why the rows list the fields
    // as well.
    QTest::newRow("4: no record interval or count")
        << 3 << current << 3 << TaskGroup::Threshold << QList<F>{F::ThresholdEventInterval, F::ThresholdVar1};
    const QList<F> threshold{F::ThresholdEventInterval, F::ThresholdRecordInterval, F::ThresholdAverageCount,
                             F::ThresholdVar1};
    QTest::newRow("5") << 4 << current << 4 << TaskGroup::Threshold << threshold;
    QTest::newRow("6") << 5 << current << 5 << TaskGroup::Threshold << threshold;
    // Continuous mode has no number fields, so the expected list is empty; its rate is checked
    // separately at the end of the test.
    QTest::newRow("7") << 6 << current << 6 << TaskGroup::Continuous << QList<F>{};
    QTest::newRow("8") << 7 << current << 7 << TaskGroup::Burst << QList<F>{F::BurstSeconds, F::PauseSeconds};
    QTest::newRow("8 on firmware 1.2.9: 7") << 7 << "1.2.9" << 6 << TaskGroup::Continuous << QList<F>{};
    // An empty version stands for a logger not yet connected and is treated like firmware without
    // burst mode.
    QTest::newRow("8 before any connection: 7") << 7 << "" << 6 << TaskGroup::Continuous << QList<F>{};
}

// The mode chosen on the list and the mode read back from the logger show the same.
void TaskPageTest::workMode_showsItsGroupAndFields() {
    QFETCH(int, mode);
    QFETCH(QString, firmware);
    QFETCH(int, shownMode);
    QFETCH(TaskGroup, group);
    QFETCH(QList<TaskField>, fields);
    Rig rig;
    TaskPage* page = rig.page();
    // Set before a mode is chosen, because the fallback from index 7 to 6 depends on the version
    // known at that moment.
    rig.window->session().instrument().setFirmwareVersion(firmware);
    for (TaskGroup g : {TaskGroup::Interval, TaskGroup::Average, TaskGroup::Event, TaskGroup::Threshold,
                        TaskGroup::Continuous, TaskGroup::Burst})
        QVERIFY(!page->group(g)->isVisibleTo(page)); // no mode yet
    QVERIFY(page->modePicture()->pixmap().isNull());

    // Runs the same checks for the two ways a mode arrives: first chosen by the user, then read
    // from the logger.
    for (bool readBack : {false, true}) {
        if (readBack) {
            // The raw index goes into the task, even 7 on old firmware. The comparison with
            // shownMode below then proves that the notification also corrects the task, not just
            // the display.
            rig.task().workMode = mode;
            rig.task().notifyWorkModeReadBack();
        } else {
            // Emitting the signal does what a user's choice does, but does not move the list's own
            // index. The check on currentIndex() thus shows that the page sets it.
            emit page->workModeList()->activated(mode);
        }
        QCOMPARE(rig.task().workMode, shownMode);
        QCOMPARE(page->workModeList()->currentIndex(), shownMode);
        // Exactly one group may show: a group left over from another mode fails here as much as a
        // missing one.
        for (TaskGroup g : {TaskGroup::Interval, TaskGroup::Average, TaskGroup::Event, TaskGroup::Threshold,
                            TaskGroup::Continuous, TaskGroup::Burst})
            QCOMPARE(page->group(g)->isVisibleTo(page), g == group);
        QCOMPARE(shownFields(page), fields);
        // The expected picture is loaded from the rig's own folder and picked by the mode shown,
        // so the fallback rows expect the picture of index 6. Images are compared because a
        // QPixmap has no comparison of its pixels.
        const QImage expected = Skin::load(AppFolder(rig.dir.path())).workModes[shownMode].toImage();
        // Two null images compare equal, so without this a missing asset would let the next check
        // pass.
        QVERIFY(!expected.isNull());
        QCOMPARE(page->modePicture()->pixmap().toImage(), expected);
        // Back to no mode, so that the second round cannot pass on what the first one left on the
        // page.
        rig.task().workMode = RecordingTask::kNoChoice;
        rig.task().notifyWorkModeReadBack();
    }
    if (shownMode == 6) QVERIFY(page->continuousRate(0)->isChecked()); // 2 Hz when none was chosen
}

void TaskPageTest::modelChange_showsOnPage_editReachesModel() {
    Rig rig;
    TaskPage* page = rig.page();
    RecordingTask& task = rig.task();
    // What a read-back fills in.
    task.taskName = QStringLiteral("港湾 B");
    task.workMode = 2;
    // The values go in by position: event interval 30, record interval 120, average count 5,
    // channel 1, then Var1 and Var2. The checks below name the fields and would catch a changed
    // order.
    task.event = {QStringLiteral("30"),     QStringLiteral("120"),   QStringLiteral("5"), 1,
                  QStringLiteral("12.500"), QStringLiteral("20.000")};
    // Pressure comes first and is on; temperature comes second and is off. The unticked box is the
    // one expected in red.
    task.channels = {true, false, false, false};
    task.circularMemory = false;
    // The stop box can be used only when the logger offers a stop time, so this flag goes with
    // stopEnabled; the first enables the box, the second shows the date.
    task.stopAvailable = true;
    task.stopEnabled = true;
    task.stopDate = QDate(2027, 1, 2);
    task.stopTime = QTime(3, 4, 5);
    // Writing to the task's members tells nobody. One notification refreshes the fields, the other
    // announces the work mode.
    task.notifyChanged();
    task.notifyWorkModeReadBack();
    QCOMPARE(page->nameField()->text(), task.taskName);
    QCOMPARE(page->workModeList()->currentIndex(), 2);
    QCOMPARE(page->field(TaskField::EventEventInterval)->text(), QStringLiteral("30"));
    QCOMPARE(page->field(TaskField::EventRecordInterval)->text(), QStringLiteral("120"));
    QCOMPARE(page->field(TaskField::EventVar2)->text(), QStringLiteral("20.000"));
    QCOMPARE(page->list(TaskField::EventChannel)->currentIndex(), 1);
    // The unit beside the threshold follows the event channel: index 1 gives °C, and index 0,
    // chosen further down, gives KPa.
    QCOMPARE(page->fieldNote(TaskField::EventVar1)->text(), QStringLiteral("°C"));
    QVERIFY(page->channelBox(TaskPage::Pressure)->isChecked());
    QVERIFY(!page->channelBox(TaskPage::Temperature)->isChecked());
    QCOMPARE(page->channelBox(TaskPage::Temperature)->styleSheet(), QStringLiteral("color: red;"));
    QCOMPARE(page->channelBox(TaskPage::Pressure)->styleSheet(), QString());
    QVERIFY(!page->circularBox()->isChecked());
    QCOMPARE(page->circularBox()->styleSheet(), QStringLiteral("color: red;"));
    QVERIFY(page->stopBox()->isEnabled());
    QVERIFY(page->stopDate()->isVisibleTo(page));
    QCOMPARE(page->stopDate()->date(), QDate(2027, 1, 2));
    QCOMPARE(page->stopTime()->time(), QTime(3, 4, 5));

    // And back: every kind of input reaches the task.
    rig.window->show();
    // show() returns before the window is on screen, so the test waits for it before it types.
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    // With the old text selected, the first key replaces it; otherwise "Bay 7" would be added to
    // the name already there.
    page->nameField()->selectAll();
    QTest::keyClicks(page->nameField(), QStringLiteral("Bay 7"));
    QCOMPARE(task.taskName, QStringLiteral("Bay 7"));
    page->field(TaskField::EventRecordInterval)->selectAll();
    QTest::keyClicks(page->field(TaskField::EventRecordInterval), QStringLiteral("600"));
    QCOMPARE(task.event.recordInterval, QStringLiteral("600"));
    // The task and the unit note must both follow at once, with no notification sent by the test.
    emit page->list(TaskField::EventChannel)->activated(0);
    QCOMPARE(task.event.eventChannel, 0);
    QCOMPARE(page->fieldNote(TaskField::EventVar1)->text(), QStringLiteral("KPa"));
    page->channelBox(TaskPage::Temperature)->click();
    QVERIFY(task.channels.temperature);
    QCOMPARE(page->channelBox(TaskPage::Temperature)->styleSheet(), QString());
    page->circularBox()->click();
    QVERIFY(task.circularMemory);
    // The stop was on, so this click turns it off and hides the date with it.
    page->stopBox()->click();
    QVERIFY(!task.stopEnabled);
    QVERIFY(!page->stopDate()->isVisibleTo(page));
    page->startNowBox()->click();
    QVERIFY(task.startNow);
    QVERIFY(!page->startDate()->isEnabled());
    // Setting the date from code works on a disabled field too, and the task still takes the new
    // date while "start now" is on.
    page->startDate()->setDate(QDate(2027, 5, 6));
    QCOMPARE(task.startDate, QDate(2027, 5, 6));
}

void TaskPageTest::typing_filtersAndKeepsCaret_data() {
    QTest::addColumn<TaskField>("field");
    QTest::addColumn<QString>("before");
    // Caret positions count the characters before the caret: 1 in "13" lies between the digits.
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter");
    // A refused key must leave the caret where it stood, not throw it to the end as setting the
    // text again would.
    QTest::newRow("letter in an interval") << TaskField::IntervalRecordInterval << "13" << 1 << "a"
                                           << "13" << 1;
    QTest::newRow("12a3 gives 123") << TaskField::IntervalRecordInterval << "" << 0 << "12a3"
                                    << "123" << 3;
    QTest::newRow("digit in the middle") << TaskField::AverageCount << "13" << 1 << "2"
                                         << "123" << 2;
    // Nine digits are the most an interval takes; the field keeps its old text and caret.
    QTest::newRow("tenth digit dropped") << TaskField::ThresholdEventInterval << "123456789" << 9 << "0"
                                         << "123456789" << 9;
    // The 9 goes in at position 2 and gives 129345, which is cut to its first five digits, 12934.
    // The last digit is lost, not the new one, and the caret stands after the 9.
    QTest::newRow("burst seconds: first five digits") << TaskField::BurstSeconds << "12345" << 2 << "9"
                                                      << "12934" << 3;
    QTest::newRow("pause seconds: six digits") << TaskField::PauseSeconds << "12345" << 5 << "6"
                                               << "123456" << 6;
    // The point typed at position 1 gives "2..5"; one point goes, and the caret ends behind the
    // one that stays.
    QTest::newRow("second point in Var1") << TaskField::EventVar1 << "2.5" << 1 << "."
                                          << "2.5" << 2;
    // The point alone becomes "0." with the caret behind it, so the 5 lands after the point and
    // the caret ends at 3.
    QTest::newRow("leading point in Var2") << TaskField::EventVar2 << "" << 0 << ".5"
                                           << "0.5" << 3;
    QTest::newRow("letter in threshold") << TaskField::ThresholdVar1 << "-15" << 1 << "x"
                                         << "-15" << 1;
}

void TaskPageTest::typing_filtersAndKeepsCaret() {
    QFETCH(TaskField, field);
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);
    Rig rig;
    RecordingTask& task = rig.task();
    *taskFieldText(task, field) = before;
    // taskFieldText() gives a pointer into the task, and writing through it is silent; this brings
    // the page up to date.
    task.notifyChanged();
    QLineEdit* edit = rig.page()->field(field);
    QCOMPARE(edit->text(), before);
    // Placed after the notification, because setting a line edit's text moves its caret to the
    // end.
    edit->setCursorPosition(caret);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), after);
    QCOMPARE(edit->cursorPosition(), caretAfter);
    // The task must hold the filtered text, not the keys as typed.
    QCOMPARE(*taskFieldText(task, field), after);
}

void TaskPageTest::fieldRules_durationAndMessage() {
    Rig rig;
    TaskPage* page = rig.page();
    // Average mode, whose record interval and count the rest of the test types into.
    emit page->workModeList()->activated(1);
    QLineEdit* interval = page->field(TaskField::AverageRecordInterval);
    interval->clear();
    // 90061 s is 1 day, 1 hour, 1 minute and 1 second. That is too long for a record interval, so
    // the note stays empty and the status line says why.
    QTest::keyClicks(interval, QStringLiteral("90061"));
    QCOMPARE(page->fieldNote(TaskField::AverageRecordInterval)->text(), QString());
    QCOMPARE(rig.window->statusLine()->messageField()->text(),
             text(*rig.window, "SYSTEMINFORMATION", "info_sample_toobig"));
    interval->clear();
    // 3661 = 3600 + 60 + 1, one of each unit, so a swapped or dropped unit would show in the note.
    QTest::keyClicks(interval, QStringLiteral("3661"));
    QCOMPARE(page->fieldNote(TaskField::AverageRecordInterval)->text(),
             QStringLiteral("0 天 1 小时 1 分 1 秒"));
    QLineEdit* count = page->field(TaskField::AverageCount);
    count->clear();
    // A count of 0 is raised to 1 while typing, in the field and in the task alike.
    QTest::keyClicks(count, QStringLiteral("0"));
    QCOMPARE(count->text(), QStringLiteral("1"));
    QCOMPARE(rig.task().average.averageCount, QStringLiteral("1"));
    QTest::keyClicks(count, QStringLiteral("000"));
    QCOMPARE(rig.window->statusLine()->messageField()->text(),
             text(*rig.window, "SYSTEMINFORMATION", "info_aver_times"));
}

void TaskPageTest::estimate_afterChange_matchesWorkedExample_data() {
    QTest::addColumn<bool>("pelagoB");
    QTest::addColumn<int>("sensorConfig");
    QTest::addColumn<QString>("batteryLine");
    // The second row expects twice the battery time of the first. The profile alone does not
    // account for it: the next test runs on pelagoB without setting a sensor code and expects 6250
    // days.
    QTest::newRow("Pelago") << false << 12 << "电池使用时间： 6250 天 0 小时";
    QTest::newRow("Pelago2, code 21") << true << 21 << "电池使用时间： 12500 天 0 小时";
}

// Pressure and temperature every 60 s into 32 MiB.
void TaskPageTest::estimate_afterChange_matchesWorkedExample() {
    QFETCH(bool, pelagoB);
    QFETCH(int, sensorConfig);
    QFETCH(QString, batteryLine);
    Rig rig(pelagoB ? BuildProfile::pelagoB() : BuildProfile::pelagoA());
    TaskPage* page = rig.page();
    InstrumentState& instrument = rig.window->session().instrument();
    instrument.setSensorConfig(sensorConfig);
    instrument.setMemory(8192, 8192, QStringLiteral("33554432"));
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    // click() toggles, so the test relies on both boxes being unticked in a new window; the same
    // clicks at the end take the channels away again.
    page->channelBox(TaskPage::Pressure)->click();
    page->channelBox(TaskPage::Temperature)->click();
    emit page->workModeList()->activated(0);
    QLineEdit* interval = page->field(TaskField::IntervalRecordInterval);
    interval->clear();
    QTest::keyClicks(interval, QStringLiteral("60"));
    // Pelago2 offers the burst presets, Pelago the burst hint in their place.
    QCOMPARE(page->presetGroup()->isHidden(), !pelagoB);
    QCOMPARE(page->burstHint()->isHidden(), pelagoB);
    // Each change starts a single-shot timer of 150 ms, and the estimate is worked out when it
    // fires. The checks up to the empty estimate run before the test returns to the event loop, so
    // the timer cannot have fired yet.
    QTimer& timer = rig.window->taskBinding()->estimateTimer();
    QVERIFY(timer.isActive() && timer.isSingleShot());
    QCOMPARE(timer.interval(), 150);
    QCOMPARE(page->recordingEstimate()->text(), QString()); // not on every keystroke
    // The time equals 2785280 records 60 s apart: 167116800 s, which is 1934 days, 5 hours and 20
    // minutes. Waiting here runs the event loop and lets the timer fire.
    QTRY_COMPARE(page->recordingEstimate()->text(),
                 QStringLiteral("可以记录时间： 1934 天 5 小时 20 分 0 秒"));
    // Compared without waiting: the battery line must be there as soon as the recording line is.
    QCOMPARE(page->batteryEstimate()->text(), batteryLine);

    // No channel: both lines go.
    page->channelBox(TaskPage::Pressure)->click();
    page->channelBox(TaskPage::Temperature)->click();
    QTRY_COMPARE(page->recordingEstimate()->text(), QString());
    QCOMPARE(page->batteryEstimate()->text(), QString());
}

// The estimates show as soon as the page opens and follow a task that arrives without typing; each
// line carries its caption once.
void TaskPageTest::estimate_filledOnOpeningAndOnTaskFromLogger() {
    Rig rig;
    // Leaves the task page, so the task can be filled in without the page showing it. No
    // notification is sent, and only opening the page again can bring the estimates.
    rig.window->showPage(1);
    rig.window->session().instrument().setMemory(8192, 8192, QStringLiteral("33554432"));
    RecordingTask& task = rig.task();
    task.channels = {true, true, false, false};
    task.workMode = 0;
    task.interval.recordInterval = QStringLiteral("60");
    rig.window->showPage(3);
    TaskPage* page = rig.page();
    const QString recordingLine = QStringLiteral("可以记录时间： 1934 天 5 小时 20 分 0 秒");
    // No waiting here: the lines must be right when showPage() returns, without the timer.
    QCOMPARE(page->recordingEstimate()->text(), recordingLine);
    QCOMPARE(page->batteryEstimate()->text(), QStringLiteral("电池使用时间： 6250 天 0 小时"));
    int captions = 0;
    // Goes through all labels of the page, so a separate caption label beside the estimate would
    // make the count 2.
    for (const QLabel* label : page->findChildren<QLabel*>())
        captions += label->text().contains(QStringLiteral("可以记录时间")) ? 1 : 0;
    QCOMPARE(captions, 1);

    // A task read from the logger (no field typed): mode 2 averaging 0 samples every 30 s. The
    // battery line has no rate to go by and keeps its text.
    task.workMode = 1;
    task.average = {QStringLiteral("30"), QStringLiteral("0")};
    task.notifyChanged();
    // The same 2785280 records, now 30 s apart, last 83558400 s: 967 days, 2 hours and 40 minutes,
    // half of the time before.
    QTRY_COMPARE(page->recordingEstimate()->text(),
                 QStringLiteral("可以记录时间： 967 天 2 小时 40 分 0 秒"));
    QCOMPARE(page->batteryEstimate()->text(), QStringLiteral("电池使用时间： 6250 天 0 小时"));
}

// A burst task composed on the page (preset, proposed start) goes to the logger with progress,
// is archived, and comes back the same when the logger is read again.
void TaskPageTest::write_fromPage_readBackEqualsWritten() {
    Rig rig;
    TaskPage* page = rig.page();
    TaskWriteView* view = rig.window->taskWriteView();
    QStringList asked, told;
    // Takes the place of the question box and answers yes, so the test is not held up by a dialog
    // and can check what was asked.
    view->setAsk([&asked](const QString& text) {
        asked << text;
        return true;
    });
    view->setTell([&told](const QString& text) { told << text; });
    // The ports are set only after the startup timer has stopped, so that the window's own startup
    // does not run in between.
    QTRY_VERIFY(!rig.window->timers().startup.isActive());
    rig.window->session().portScan().setPorts({QStringLiteral("/dev/ttySIM0")}, 0);
    click(rig.window->connectionGroup()->connectButton());
    // Both conditions are needed: the session is also idle before the sequence begins, and
    // stopAvailable turns true only once the logger has been read.
    QTRY_VERIFY_WITH_TIMEOUT(rig.task().stopAvailable && !rig.window->session().isBusy(), 30000);

    page->nameField()->selectAll();
    QTest::keyClicks(page->nameField(), QStringLiteral("Bay 8"));
    // Index 7 can be chosen now because the connection has made the firmware version known; before
    // that it would fall back to 6.
    emit page->workModeList()->activated(7);
    emit page->list(TaskField::BurstSampleRate)->activated(1);
    QVERIFY(page->presetButton(0)->isVisibleTo(page));
    // The first preset fills in 512 s of burst and 1288 s of pause, together 1800 s or half an
    // hour. The burst seconds are checked after the read-back.
    page->presetButton(0)->click();
    QCOMPARE(page->field(TaskField::PauseSeconds)->text(), QStringLiteral("1288"));
    click(page->proposeStartButton());
    const QDateTime start = QDateTime(page->startDate()->date(), page->startTime()->time());
    // The proposed start lies at second 29 of a minute ending in 1, such as 10:21:29.
    QCOMPARE(start.time().minute() % 10, 1);
    QCOMPARE(start.time().second(), 29);
    // The task read on connecting may have ticked these already, and a blind click would then
    // untick them.
    for (TaskPage::Channel c : {TaskPage::Pressure, TaskPage::Temperature})
        if (!page->channelBox(c)->isChecked()) page->channelBox(c)->click();

    QList<int> progress;
    connect(&view->write(), &TaskWrite::progressChanged, this, [&](int percent) {
        QVERIFY(view->progress().window()->isVisible());
        progress << percent;
    });
    click(page->writeButton());
    // The question is put before the click returns, so it can be compared at once; the write
    // itself goes on through the event loop.
    QCOMPARE(asked, QStringList{text(*rig.window, "SYSTEMINFORMATION", "info_write_set_ok")});
    QTRY_VERIFY_WITH_TIMEOUT(!view->write().isWriting(), 20000);
    QCOMPARE(told, QStringList());
    QVERIFY(!view->progress().window()->isVisible());
    QCOMPARE(progress.last(), 100);
    QCOMPARE(rig.window->statusLine()->messageField()->text(),
             text(*rig.window, "SYSTEMINFORMATION", "info_write_set_end"));
    // The archived task file belongs directly in the raw folder of the rig, not in a subfolder.
    QVERIFY(QFileInfo(view->write().taskFilePath()).absolutePath() ==
            QFileInfo(rig.dir.filePath(QStringLiteral("bakhyr"))).absoluteFilePath());
    QVERIFY(QFileInfo::exists(view->write().taskFilePath()));

    // The page forgets, then the logger is read again.
    QTRY_VERIFY(!rig.window->session().isBusy());
    RecordingTask& task = rig.task();
    // Name, mode, burst values and start date are wiped, so that the checks after the read cannot
    // pass on what the page still held.
    task.taskName.clear();
    task.workMode = RecordingTask::kNoChoice;
    task.burst = {};
    task.startDate = QDate(2000, 1, 1);
    task.notifyChanged();
    rig.window->session().startConnectionSequence();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->session().isBusy(), 30000);
    QCOMPARE(page->nameField()->text(), QStringLiteral("Bay 8"));
    QCOMPARE(page->workModeList()->currentIndex(), 7);
    QVERIFY(page->group(TaskGroup::Burst)->isVisibleTo(page));
    QCOMPARE(page->list(TaskField::BurstSampleRate)->currentIndex(), 1);
    QCOMPARE(page->field(TaskField::BurstSeconds)->text(), QStringLiteral("512"));
    QCOMPARE(page->field(TaskField::PauseSeconds)->text(), QStringLiteral("1288"));
    // Compared to the second, so the proposed second 29 must survive writing and reading as well.
    QCOMPARE(QDateTime(page->startDate()->date(), page->startTime()->time()), start);
    QVERIFY(page->channelBox(TaskPage::Pressure)->isChecked());
    QVERIFY(page->channelBox(TaskPage::Temperature)->isChecked());
}

void TaskPageTest::write_failedCheck_showsMessageAsksNothing() {
    Rig rig;
    TaskWriteView* view = rig.window->taskWriteView();
    QStringList asked;
    // Would answer yes: if the check let the write through, the question would be recorded and the
    // write would start, and the checks below would fail.
    view->setAsk([&asked](const QString& text) {
        asked << text;
        return true;
    });
    click(rig.page()->writeButton());
    QCOMPARE(rig.window->statusLine()->messageField()->text(),
             text(*rig.window, "COMLINK", "com_mac_notlink"));
    QCOMPARE(asked, QStringList());
    QVERIFY(!view->write().isWriting());
    QVERIFY(!view->progress().window()->isVisible());
}

void TaskPageTest::write_cancelled_asksThenGivesUp() {
    Rig rig;
    TaskWriteView* view = rig.window->taskWriteView();
    QStringList asked, told;
    view->setAsk([&asked](const QString& text) {
        asked << text;
        return true;
    });
    view->setTell([&told](const QString& text) { told << text; });
    QTRY_VERIFY(!rig.window->timers().startup.isActive());
    rig.window->session().portScan().setPorts({QStringLiteral("/dev/ttySIM0")}, 0);
    click(rig.window->connectionGroup()->connectButton());
    QTRY_VERIFY_WITH_TIMEOUT(rig.task().stopAvailable && !rig.window->session().isBusy(), 30000);
    TaskPage* page = rig.page();
    emit page->workModeList()->activated(0);
    page->channelBox(TaskPage::Pressure)->click();
    page->startNowBox()->click();

    click(page->writeButton());
    // The write is under way when the click returns, since the question was answered at once.
    QVERIFY(view->write().isWriting());
    QVERIFY(view->progress().window()->isVisible());
    QTRY_VERIFY(view->write().progress() >= 22); // the logger's task is stopped by now
    // Does what the dialog's cancel button does. The same answer function says yes to this
    // question too, so the write is given up.
    emit view->progress().cancelRequested();
    // The first question was the one before the write, so the one about cancelling is the last.
    QCOMPARE(asked.last(), text(*rig.window, "SYSTEMINFORMATION", "info_write_set_cancel"));
    QVERIFY(!view->write().isWriting());
    QVERIFY(!view->progress().window()->isVisible());
    // Exactly one message: giving up is reported as a failed write, and not twice.
    QCOMPARE(told, QStringList{text(*rig.window, "SYSTEMINFORMATION", "info_write_set_failed")});
}

// Supplies main() with a QApplication. The moc output is included below because the class with
// Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TaskPageTest)
#include "test_task_page.moc"
