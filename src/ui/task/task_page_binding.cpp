/*
 * Keeps the task page and the session's recording task in step. An edit is filtered, stored in the
 * task, passed through its change rule where it has one, and announced by taskEdited; the task's
 * changed signal then leads to showTask, which redraws the widgets from the task. Redrawing must
 * not count as editing, so edits are either connected to user-only signals such as textEdited,
 * activated and clicked, or the widget's signals are blocked while it is set. Changes that affect
 * the estimate restart one single-shot timer, whose timeout computes it.
 */
#include "task_page_binding.h"

#include "pages/task_page.h"
#include "widgets/image_button.h"

#include "lang/language_table.h"
#include "link/recording_task.h"
#include "session/session.h"
#include "task/burst_presets.h"
#include "task/field_change_rules.h"
#include "task/mode_change.h"
#include "task/proposed_start.h"
#include "task/task_estimate.h"
#include "task/task_field_filters.h"

#include <QButtonGroup>

namespace pelago {

namespace {

constexpr int kStepMode = 3; // hides the record interval and count of its group

// Threshold values take their own filter, skip the change rules, and have a unit beside them where
// the other number fields have a duration text.
bool isVarField(TaskField field) {
    return field == TaskField::EventVar1 || field == TaskField::EventVar2 ||
           field == TaskField::ThresholdVar1;
}

int maxDigits(TaskField field) {
    switch (field) {
    case TaskField::BurstSeconds:
        return kBurstSecondsMaxLength;
    case TaskField::PauseSeconds:
        return kPauseSecondsMaxLength;
    default:
        return kDigitFieldMaxLength;
    }
}

// The unit after a threshold: kPa on the pressure channel, degrees Celsius on the temperature one.
QString thresholdUnit(int eventChannel) {
    switch (eventChannel) {
    case 0:
        return QStringLiteral("KPa");
    case 1:
        return QStringLiteral("°C");
    default:
        return {};
    }
}

// setText moves the caret to the end. Each keystroke comes back here through showTask, so text
// that already matches is left alone and the caret stays where the user is typing.
void setTextKeepingCaret(QLineEdit* edit, const QString& text) {
    if (edit->text() != text) edit->setText(text);
}

// The start and stop boxes are connected through toggled, which setChecked would emit; without the
// blocker, drawing the task would write to it and announce another change.
void setChecked(QAbstractButton* button, bool on) {
    const QSignalBlocker block(button);
    button->setChecked(on);
}

// An index outside the list leaves nothing selected: with four entries, 4 and -1 both end as -1.
void setIndex(QComboBox* list, int index) {
    const QSignalBlocker block(list);
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// A picker shows the task's value; a task without one takes the picker's.
void showDate(QDateEdit* edit, QDate& value) {
    // The value is a reference into the task, so an unset date is filled in there, without a
    // change being announced.
    if (!value.isValid()) {
        value = edit->date();
        return;
    }
    const QSignalBlocker block(edit);
    edit->setDate(value);
}

void showTime(QTimeEdit* edit, QTime& value) {
    if (!value.isValid()) {
        value = edit->time();
        return;
    }
    const QSignalBlocker block(edit);
    edit->setTime(value);
}

} // namespace

// The connections are made before the closing changeMode, so the change it announces already draws
// the page.
TaskPageBinding::TaskPageBinding(TaskPage& page, Session& session, const BuildProfile& profile,
                                 const LanguageTable& language,
                                 std::function<void(const QString&)> showStatus, QObject* parent)
    : QObject(parent), page_(page), session_(session), task_(session.task()), profile_(profile),
      language_(language), showStatus_(std::move(showStatus)) {
    estimateTimer_.setSingleShot(true);
    estimateTimer_.setInterval(kEstimateDelayMs);
    connect(&estimateTimer_, &QTimer::timeout, this, &TaskPageBinding::showEstimate);

    const QList<BurstPreset> presets = burstPresets(profile_);
    page_.presetGroup()->setVisible(!presets.isEmpty());
    page_.burstHint()->setVisible(presets.isEmpty());
    page_.burstHint()->setText(burstHintText());
    // Bounded by the presets and by two, so presetButton is asked for 0 and 1 at most. Each
    // handler keeps its own copy of the preset, because the list is gone once the constructor
    // returns.
    for (int i = 0; i < presets.size() && i < 2; ++i) {
        connect(page_.presetButton(i), &QPushButton::clicked, this, [this, preset = presets.at(i)] {
            applyBurstPreset(task_, preset);
            applyRule(TaskField::BurstSeconds);
            applyRule(TaskField::PauseSeconds);
            taskEdited();
        });
    }

    connect(&task_, &RecordingTask::changed, this, &TaskPageBinding::showTask);
    // Any change of the task (typed, loaded or read from the logger) or of the memory it goes into
    // renews the estimate.
    connect(&task_, &RecordingTask::changed, this, &TaskPageBinding::requestEstimate);
    connect(&session_.instrument(), &InstrumentState::memoryChanged, this, &TaskPageBinding::requestEstimate);
    connect(&session_.instrument(), &InstrumentState::identityChanged, this,
            &TaskPageBinding::requestEstimate);
    connect(&task_, &RecordingTask::workModeReadBack, this, &TaskPageBinding::changeMode);
    connectEdits();
    changeMode(); // no mode yet: every group hidden
}

void TaskPageBinding::connectEdits() {
    QLineEdit* name = page_.nameField();
    connect(name, &QLineEdit::textEdited, this, [this, name](const QString& text) {
        const FilteredField f = filterTaskName(text, name->cursorPosition());
        // Only text the filter altered is written back, with the caret the filter worked out.
        // setText does not emit textEdited, so this does not run the handler again.
        if (f.text != text) {
            name->setText(f.text);
            name->setCursorPosition(f.caret);
        }
        task_.taskName = f.text;
        taskEdited();
    });
    for (TaskField field : page_.numberFields())
        connectNumberField(field, page_.field(field));

    connect(page_.startNowBox(), &QCheckBox::toggled, this, [this](bool on) {
        task_.startNow = on;
        taskEdited();
    });
    connect(page_.stopBox(), &QCheckBox::toggled, this, [this](bool on) {
        task_.stopEnabled = on;
        taskEdited();
    });
    connect(page_.startDate(), &QDateEdit::dateChanged, this, [this](QDate d) {
        task_.startDate = d;
        taskEdited();
    });
    connect(page_.startTime(), &QTimeEdit::timeChanged, this, [this](QTime t) {
        task_.startTime = t;
        taskEdited();
    });
    connect(page_.stopDate(), &QDateEdit::dateChanged, this, [this](QDate d) {
        task_.stopDate = d;
        taskEdited();
    });
    connect(page_.stopTime(), &QTimeEdit::timeChanged, this, [this](QTime t) {
        task_.stopTime = t;
        taskEdited();
    });

    // activated fires on a user's choice, even of the entry already selected, so choosing the same
    // mode again applies the mode change again.
    connect(page_.workModeList(), &QComboBox::activated, this, [this](int index) {
        task_.workMode = index;
        changeMode();
    });
    connect(page_.list(TaskField::EventChannel), &QComboBox::activated, this, [this](int index) {
        task_.event.eventChannel = index;
        taskEdited();
    });
    connect(page_.list(TaskField::ThresholdEventChannel), &QComboBox::activated, this, [this](int index) {
        task_.threshold.eventChannel = index;
        taskEdited();
    });
    // The clicked button's id is stored as the rate, and showTask ticks the button whose index
    // equals it, so the group's ids have to follow the order of continuousRate.
    connect(page_.continuousRate(0)->group(), &QButtonGroup::idClicked, this, [this](int index) {
        task_.continuous.sampleRate = index;
        taskEdited();
        requestEstimate();
    });
    connect(page_.list(TaskField::BurstSampleRate), &QComboBox::activated, this, [this](int index) {
        task_.burst.sampleRate = index;
        taskEdited();
        requestEstimate();
    });

    // A channel click re-runs the rule of the mode's record interval, which renews the estimate.
    for (int c = 0; c < TaskPage::ChannelCount; ++c) {
        connect(page_.channelBox(TaskPage::Channel(c)), &QCheckBox::clicked, this, [this, c](bool on) {
            // The order must match TaskPage::Channel and the array in showTask, since the channel
            // number is the index into both.
            bool* channel[] = {&task_.channels.pressure, &task_.channels.temperature,
                               &task_.channels.conductivity, &task_.channels.salinity};
            *channel[c] = on;
            applyRule(recordIntervalFieldForMode(task_.workMode));
            taskEdited();
        });
    }
    connect(page_.circularBox(), &QCheckBox::clicked, this, [this](bool on) {
        task_.circularMemory = on;
        taskEdited();
    });
    connect(page_.syncClockBox(), &QCheckBox::clicked, this, [this](bool on) {
        task_.syncClock = on;
        taskEdited();
    });

    connect(page_.proposeStartButton(), &ImageButton::activated, this, [this] {
        applyProposedStart(task_, proposeStart(task_, now_(), profile_));
        taskEdited();
    });
}

void TaskPageBinding::connectNumberField(TaskField field, QLineEdit* edit) {
    connect(edit, &QLineEdit::textEdited, this, [this, field, edit](const QString& text) {
        const int caret = edit->cursorPosition();
        const FilteredField f =
            isVarField(field) ? filterVarField(text, caret) : filterDigitField(text, caret, maxDigits(field));
        if (f.text != text) {
            edit->setText(f.text);
            edit->setCursorPosition(f.caret);
        }
        *taskFieldText(task_, field) = f.text;
        // The rule comes after the store, because it is given the task and not the typed text, and
        // before taskEdited, so that the redraw includes whatever the rule did to the task.
        if (!isVarField(field)) applyRule(field);
        taskEdited();
    });
}

// Gets the rule's result for the value now in the task. An empty message leaves the status text as
// it was, and the estimate timer is restarted here only when the rule asks for it.
void TaskPageBinding::applyRule(TaskField field) {
    if (field == TaskField::None) return;
    const FieldChange change = applyFieldChangeRule(task_, field, language_);
    if (!change.message.isEmpty()) showStatus_(change.message.text);
    if (change.restartsEstimate) requestEstimate();
}

// Call this after the task has been written: the redraw takes its values from the task, so an edit
// not stored yet would be replaced on the page by the old value.
void TaskPageBinding::taskEdited() {
    task_.notifyChanged();
}

// Expects task_.workMode to hold the new mode already. The estimate request comes on top of the
// one the changed signal makes; both restart the same timer, so a single estimate follows.
void TaskPageBinding::changeMode() {
    applyModeChange(task_, session_.instrument().firmwareVersion());
    task_.notifyChanged();
    requestEstimate();
}

// Draws the page from the task, whatever it was that changed. showChannelColours has to come after
// the boxes are set, as it reads their ticks and not the task.
void TaskPageBinding::showTask() {
    setTextKeepingCaret(page_.nameField(), task_.taskName);
    setChecked(page_.startNowBox(), task_.startNow);
    showDate(page_.startDate(), task_.startDate);
    showTime(page_.startTime(), task_.startTime);
    showDate(page_.stopDate(), task_.stopDate);
    showTime(page_.stopTime(), task_.stopTime);
    page_.startDate()->setEnabled(!task_.startNow);
    page_.startTime()->setEnabled(!task_.startNow);
    setChecked(page_.stopBox(), task_.stopEnabled);
    page_.stopBox()->setEnabled(task_.stopAvailable);
    page_.stopDate()->setVisible(task_.stopEnabled);
    page_.stopTime()->setVisible(task_.stopEnabled);
    setIndex(page_.workModeList(), task_.workMode);

    // The duration text is worked out from the field's text by fieldChangeRule, which is not given
    // the task; status messages are left to applyRule, so showing a value does not itself raise
    // one.
    for (TaskField field : page_.numberFields()) {
        const QString text = *taskFieldText(task_, field);
        setTextKeepingCaret(page_.field(field), text);
        if (!isVarField(field))
            page_.fieldNote(field)->setText(fieldChangeRule(field, text, language_).durationText);
    }
    page_.fieldNote(TaskField::EventVar1)->setText(thresholdUnit(task_.event.eventChannel));
    page_.fieldNote(TaskField::EventVar2)->setText(thresholdUnit(task_.event.eventChannel));
    page_.fieldNote(TaskField::ThresholdVar1)->setText(thresholdUnit(task_.threshold.eventChannel));
    setIndex(page_.list(TaskField::EventChannel), task_.event.eventChannel);
    setIndex(page_.list(TaskField::ThresholdEventChannel), task_.threshold.eventChannel);
    setIndex(page_.list(TaskField::BurstSampleRate), task_.burst.sampleRate);
    QButtonGroup* rates = page_.continuousRate(0)->group();
    rates->setExclusive(false); // so that no rate can be shown as well
    for (int i = 0; i < TaskPage::kRateCount; ++i)
        setChecked(page_.continuousRate(i), task_.continuous.sampleRate == i);
    rates->setExclusive(true);

    const bool channels[] = {task_.channels.pressure, task_.channels.temperature, task_.channels.conductivity,
                             task_.channels.salinity};
    for (int c = 0; c < TaskPage::ChannelCount; ++c)
        setChecked(page_.channelBox(TaskPage::Channel(c)), channels[c]);
    page_.channelBox(TaskPage::Conductivity)->setEnabled(task_.conductivityAvailable);
    page_.channelBox(TaskPage::Salinity)->setEnabled(task_.salinityAvailable);
    setChecked(page_.circularBox(), task_.circularMemory);
    setChecked(page_.syncClockBox(), task_.syncClock);
    showChannelColours();
    showModeGroups();
}

// At most one of the six groups shows. A mode whose group is none of them hides them all, as
// before a mode is chosen.
void TaskPageBinding::showModeGroups() {
    const TaskGroup shown = groupForMode(task_.workMode);
    for (TaskGroup g : {TaskGroup::Interval, TaskGroup::Average, TaskGroup::Event, TaskGroup::Threshold,
                        TaskGroup::Continuous, TaskGroup::Burst})
        page_.group(g)->setVisible(g == shown);
    const bool recordFieldsShown = task_.workMode != kStepMode;
    for (TaskField f : {TaskField::ThresholdRecordInterval, TaskField::ThresholdAverageCount}) {
        for (QWidget* w : {static_cast<QWidget*>(page_.fieldCaption(f)),
                           static_cast<QWidget*>(page_.field(f)), static_cast<QWidget*>(page_.fieldNote(f))})
            w->setVisible(recordFieldsShown);
    }
    page_.showModePicture(task_.workMode);
}

// Unticked channels and a memory that is not used circularly are drawn in red.
void TaskPageBinding::showChannelColours() {
    for (int c = 0; c < TaskPage::ChannelCount; ++c) {
        QCheckBox* box = page_.channelBox(TaskPage::Channel(c));
        box->setStyleSheet(box->isChecked() ? QString() : QStringLiteral("color: red;"));
    }
    QCheckBox* circular = page_.circularBox();
    circular->setStyleSheet(circular->isChecked() ? QString() : QStringLiteral("color: red;"));
}

// The outcome decides about the remembered figures as well as the lines: cleared forgets them,
// unchanged words them again, computed replaces them. The two must stay in step, or a language
// change would bring back an old number.
void TaskPageBinding::showEstimate() {
    const TaskEstimate estimate =
        estimateTask(task_, estimateLoggerOf(session_.instrument()), profile_, language_);
    switch (estimate.outcome) {
    case TaskEstimate::Outcome::Cleared:
        page_.clearEstimates();
        shownSeconds_.reset();
        shownBatteryHours_.reset();
        break;
    case TaskEstimate::Outcome::Unchanged:
        // The lines keep their figures, in the words of the language now in use.
        if (shownSeconds_) page_.recordingEstimate()->setText(recordingLineFor(*shownSeconds_, language_));
        if (shownBatteryHours_)
            page_.batteryEstimate()->setText(batteryLineFor(*shownBatteryHours_, language_));
        break;
    case TaskEstimate::Outcome::Computed:
        page_.recordingEstimate()->setText(estimate.recordingLine);
        shownSeconds_ = estimate.recordingSeconds;
        // When no battery figure is known, the battery line and the remembered hours both keep
        // their last values, so the two still agree.
        if (estimate.batteryKnown) {
            page_.batteryEstimate()->setText(estimate.batteryLine);
            shownBatteryHours_ = estimate.batteryHours;
        }
        break;
    }
}

// Number fields are looked up first, then lists; the switch replaces the target for inputs with
// accessors of their own. Channels goes to the pressure box and the continuous rate to its first
// button. Without a target the focus stays where it is.
void TaskPageBinding::focusField(TaskField field) {
    QWidget* target = page_.field(field);
    if (!target) target = page_.list(field);
    switch (field) {
    case TaskField::TaskName:
        target = page_.nameField();
        break;
    case TaskField::Start:
        target = page_.startDate();
        break;
    case TaskField::Stop:
        target = page_.stopDate();
        break;
    case TaskField::WorkMode:
        target = page_.workModeList();
        break;
    case TaskField::Channels:
        target = page_.channelBox(TaskPage::Pressure);
        break;
    case TaskField::CircularMemory:
        target = page_.circularBox();
        break;
    case TaskField::ContinuousSampleRate:
        target = page_.continuousRate(0);
        break;
    default:
        break;
    }
    if (target) target->setFocus();
}

} // namespace pelago
