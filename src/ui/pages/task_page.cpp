/*
 * Builds the task configuration page and hands out its widgets; it keeps no task values beyond
 * what the widgets show. The constructor creates the parameter groups first, hidden, and then
 * fills them through addNumberRow and addListRow, which look up their group in groups_. Number
 * rows are recorded in numbers_, from which field, fieldCaption, fieldNote and numberFields answer
 * later. Texts and images come from two further calls: bindCaptions registers callbacks that set
 * the caption texts, and setSkin supplies the button looks and the mode pictures showModePicture
 * picks from. The choice of the visible group is left to the caller, through group().
 */
#include "task_page.h"

#include "caption_binder.h"
#include "skin.h"
#include "widgets/hover_caption.h"
#include "widgets/image_button.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pelago {

namespace {
// An upper limit, not a fixed width: the edit may become narrower, and the note in column 2 takes
// the spare width of the row.
constexpr int kNumberFieldWidth = 90;
constexpr int kListMinimumWidth = 64;
// The picture label scales its contents, so an image whose sides are not in the ratio 200:110 is
// stretched to fit.
constexpr QSize kPictureSize(200, 110);
} // namespace

// The widgets get Qt parents here, so they are deleted with the page and the member pointers own
// nothing. Object names are what findChild and style sheets go by, so renaming one can break such
// a lookup.
TaskPage::TaskPage(QWidget* parent) : QWidget(parent) {
    banner_ = new QLabel(this);
    banner_->setFixedSize(548, 109);
    banner_->setScaledContents(true);

    taskGroup_ = new QGroupBox(this);
    auto* task = new QGridLayout(taskGroup_);
    nameCaption_ = new QLabel(taskGroup_);
    name_ = new QLineEdit(taskGroup_);
    name_->setObjectName(QStringLiteral("taskName"));
    task->addWidget(nameCaption_, 0, 0);
    task->addWidget(name_, 0, 1, 1, 3);
    // Takes the three members by reference because it creates the widgets and must store them
    // there. Column 1 is skipped: in the stop row that cell holds the stop box, and leaving it
    // empty in the start row keeps the dates and times of both rows aligned in columns 2 and 3.
    auto moment = [&](int row, QLabel*& caption, QDateEdit*& date, QTimeEdit*& time) {
        caption = new QLabel(taskGroup_);
        // The date and time are read once, at construction, so start and stop begin practically
        // equal and do not advance with the clock.
        date = new QDateEdit(QDate::currentDate(), taskGroup_);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
        time = new QTimeEdit(QTime::currentTime(), taskGroup_);
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        task->addWidget(caption, row, 0);
        task->addWidget(date, row, 2);
        task->addWidget(time, row, 3);
    };
    moment(1, startCaption_, startDate_, startTime_);
    startNow_ = new QCheckBox(taskGroup_);
    startNow_->setObjectName(QStringLiteral("startNow"));
    task->addWidget(startNow_, 2, 2, 1, 2);
    moment(3, stopCaption_, stopDate_, stopTime_);
    stopEnabled_ = new QCheckBox(taskGroup_);
    stopEnabled_->setObjectName(QStringLiteral("stopEnabled"));
    task->addWidget(stopEnabled_, 3, 1);
    modeCaption_ = new QLabel(taskGroup_);
    workMode_ = new QComboBox(taskGroup_);
    workMode_->setObjectName(QStringLiteral("workModeList"));
    task->addWidget(modeCaption_, 4, 0);
    task->addWidget(workMode_, 4, 1, 1, 3);
    task->setColumnStretch(3, 1);

    // One frame holds the parameter groups; the work mode shows one of them.
    parameterGroup_ = new QGroupBox(this);
    auto* parameters = new QVBoxLayout(parameterGroup_);
    // The groups must exist before the first row is added: addNumberRow and addListRow use the
    // layout of groups_[group] at once, and for a group not yet entered the map would insert and
    // return a null pointer. Hidden groups take no room in this layout, so a group shown alone
    // stands at the top whichever it is.
    for (TaskGroup g : {TaskGroup::Interval, TaskGroup::Average, TaskGroup::Event, TaskGroup::Threshold,
                        TaskGroup::Continuous, TaskGroup::Burst})
        parameters->addWidget(addGroup(g));
    // Takes the spare height below the groups; without it the rows of a short group would be
    // spread over the whole frame.
    parameters->addStretch(1);

    addNumberRow(TaskGroup::Interval, TaskField::IntervalRecordInterval, 0);

    addNumberRow(TaskGroup::Average, TaskField::AverageRecordInterval, 0);
    addNumberRow(TaskGroup::Average, TaskField::AverageCount, 1);
    // The cast relies on addGroup, which gives its widget a QGridLayout. A different layout type
    // there would have to be followed here, in the other casts of the constructor and in both row
    // helpers.
    auto* average = static_cast<QGridLayout*>(groups_[TaskGroup::Average]->layout());
    averagingCaption_ = new QLabel(groups_[TaskGroup::Average]);
    // The averaging interval is a constant 1 shown in a label, not an edit. It therefore has no
    // entry in numbers_, and numberFields does not report it.
    averagingValue_ = new QLabel(QStringLiteral("1"), groups_[TaskGroup::Average]);
    average->addWidget(averagingCaption_, 2, 0);
    average->addWidget(averagingValue_, 2, 1);

    addNumberRow(TaskGroup::Event, TaskField::EventEventInterval, 0);
    addNumberRow(TaskGroup::Event, TaskField::EventRecordInterval, 1);
    addNumberRow(TaskGroup::Event, TaskField::EventAverageCount, 2);
    // The returned list and the caption, which is passed by reference, both end up in members:
    // unlike number rows, list rows are not entered in a map, and list() finds them by a switch.
    eventChannel_ = addListRow(TaskGroup::Event, 3, eventChannelCaption_);
    eventChannel_->setObjectName(QStringLiteral("eventChannel"));
    addNumberRow(TaskGroup::Event, TaskField::EventVar1, 4);
    addNumberRow(TaskGroup::Event, TaskField::EventVar2, 5);

    addNumberRow(TaskGroup::Threshold, TaskField::ThresholdEventInterval, 0);
    thresholdChannel_ = addListRow(TaskGroup::Threshold, 1, thresholdChannelCaption_);
    thresholdChannel_->setObjectName(QStringLiteral("thresholdChannel"));
    addNumberRow(TaskGroup::Threshold, TaskField::ThresholdVar1, 2);
    addNumberRow(TaskGroup::Threshold, TaskField::ThresholdAverageCount, 3);
    addNumberRow(TaskGroup::Threshold, TaskField::ThresholdRecordInterval, 4);

    auto* continuous = new QHBoxLayout;
    // The rates get a horizontal layout of their own inside one grid cell, so they stand side by
    // side without being tied to the grid's column widths.
    static_cast<QGridLayout*>(groups_[TaskGroup::Continuous]->layout())->addLayout(continuous, 0, 0);
    auto* rateGroup = new QButtonGroup(this); // exclusive: one rate at a time
    for (int i = 0; i < kRateCount; ++i) {
        // Shifting 2 left doubles it per step: i = 0, 1, 2, 3 gives 2, 4, 8, 16 Hz. A larger
        // kRateCount would continue the doubling with 32.
        rates_[i] = new QRadioButton(QStringLiteral("%1 Hz").arg(2 << i), groups_[TaskGroup::Continuous]);
        rates_[i]->setObjectName(QStringLiteral("continuousRate%1").arg(i));
        // The button id equals the index in rates_, so id 2 is the 8 Hz button. No button is
        // checked here, so the group starts without a rate.
        rateGroup->addButton(rates_[i], i);
        continuous->addWidget(rates_[i]);
    }
    continuous->addStretch(1);

    burstRate_ = addListRow(TaskGroup::Burst, 0, burstRateCaption_);
    burstRate_->setObjectName(QStringLiteral("burstRate"));
    // The same doubling as for the radio buttons, without the unit, so index i of this list and
    // continuousRate(i) stand for the same rate.
    for (int i = 0; i < kRateCount; ++i)
        burstRate_->addItem(QString::number(2 << i));
    // Adding the first item to an empty combo box selects it. Index -1 undoes that, so 2 Hz does
    // not look like a choice somebody made.
    burstRate_->setCurrentIndex(-1);
    addNumberRow(TaskGroup::Burst, TaskField::BurstSeconds, 1);
    addNumberRow(TaskGroup::Burst, TaskField::PauseSeconds, 2);
    auto* burst = static_cast<QGridLayout*>(groups_[TaskGroup::Burst]->layout());
    presetGroup_ = new QGroupBox(groups_[TaskGroup::Burst]);
    auto* presets = new QHBoxLayout(presetGroup_);
    for (int i = 0; i < 2; ++i) {
        presets_[i] = new QPushButton(presetGroup_);
        presets_[i]->setObjectName(QStringLiteral("burstPreset%1").arg(i));
        presets->addWidget(presets_[i]);
    }
    // The preset frame and the hint below it span the three columns used by number rows, so their
    // width does not push the edits apart.
    burst->addWidget(presetGroup_, 3, 0, 1, 3);
    burstHint_ = new QLabel(groups_[TaskGroup::Burst]);
    burstHint_->setObjectName(QStringLiteral("burstHint"));
    burst->addWidget(burstHint_, 4, 0, 1, 3);

    pictureGroup_ = new QGroupBox(this);
    auto* pictureLayout = new QGridLayout(pictureGroup_);
    picture_ = new QLabel(pictureGroup_);
    picture_->setObjectName(QStringLiteral("modePicture"));
    picture_->setFixedSize(kPictureSize);
    picture_->setScaledContents(true);
    pictureLayout->addWidget(picture_, 0, 0, 1, 2, Qt::AlignHCenter);
    // Each estimate line starts with its own caption, so the lines stand without caption labels.
    recordingEstimate_ = new QLabel(pictureGroup_);
    recordingEstimate_->setObjectName(QStringLiteral("recordingEstimate"));
    batteryEstimate_ = new QLabel(pictureGroup_);
    batteryEstimate_->setObjectName(QStringLiteral("batteryEstimate"));
    // The start-time button sits beside the estimates, on the row of the first caption.
    proposeStart_ = new ImageButton(pictureGroup_);
    proposeStart_->setObjectName(QStringLiteral("proposeStartButton"));
    proposeStart_->setFixedSize(110, 30);
    pictureLayout->addWidget(proposeStart_, 1, 1, Qt::AlignRight);
    pictureLayout->addWidget(recordingEstimate_, 2, 0, 1, 2);
    pictureLayout->addWidget(batteryEstimate_, 3, 0, 1, 2);
    pictureLayout->setVerticalSpacing(2);

    channelGroup_ = new QGroupBox(this);
    auto* channels = new QGridLayout(channelGroup_);
    for (int c = 0; c < ChannelCount; ++c) {
        channels_[c] = new QCheckBox(channelGroup_);
        // Fills two columns row by row: channel 0 goes to row 0, column 0, channel 1 to row 0,
        // column 1, and channel 3 to row 1, column 1. Four channels thus use rows 0 and 1, which
        // leaves row 2 for the voltage widgets; a fifth channel would land there too.
        channels->addWidget(channels_[c], c / 2, c % 2);
    }
    channels_[Pressure]->setObjectName(QStringLiteral("pressureChannel"));
    channels_[Temperature]->setObjectName(QStringLiteral("temperatureChannel"));
    channels_[Conductivity]->setObjectName(QStringLiteral("conductivityChannel"));
    channels_[Salinity]->setObjectName(QStringLiteral("salinityChannel"));
    // The supply-voltage channel is not offered: the logger records no such channel.
    voltage_ = new QCheckBox(channelGroup_);
    voltageSpin_ = new QSpinBox(channelGroup_);
    // Matches the box, which starts unchecked: toggled is emitted on a change of state, so the
    // connection below would not set the initial state.
    voltageSpin_->setEnabled(false);
    channels->addWidget(voltage_, 2, 0);
    channels->addWidget(voltageSpin_, 2, 1);
    voltage_->hide();
    voltageSpin_->hide();
    connect(voltage_, &QCheckBox::toggled, voltageSpin_, &QSpinBox::setEnabled);
    syncClock_ = new QCheckBox(this);
    syncClock_->setObjectName(QStringLiteral("syncClock"));
    circular_ = new QCheckBox(this);
    circular_->setObjectName(QStringLiteral("circularMemory"));

    write_ = new ImageButton(this);
    write_->setFixedSize(200, 90);
    write_->setObjectName(QStringLiteral("writeButton"));
    for (ImageButton* b : {proposeStart_, write_}) {
        b->setCaptionPlacement(-1, 2);
        addHoverColouring(b);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(banner_);
    left->addWidget(taskGroup_);
    // The parameter frame has the only stretch factor in the left column, so extra window height
    // goes to it and not to the banner or the task group.
    left->addWidget(parameterGroup_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(pictureGroup_);
    right->addWidget(channelGroup_);
    right->addWidget(syncClock_);
    right->addWidget(circular_);
    right->addStretch(1);
    right->addWidget(write_, 0, Qt::AlignRight);
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    // Spare width is shared 3 to 2 between the left and the right column.
    page->addLayout(left, 3);
    page->addLayout(right, 2);
}

// Creates an empty, hidden group and enters it in groups_. The grid is installed as the widget's
// own layout, which is how the row helpers get it back through layout(). Column 2 stretches so
// that captions and edits stay compact and the notes take the rest. Calling it twice for one group
// would replace the map entry while the first widget stays in the frame.
QWidget* TaskPage::addGroup(TaskGroup group) {
    auto* widget = new QWidget(parameterGroup_);
    auto* layout = new QGridLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setColumnStretch(2, 1);
    widget->hide();
    groups_[group] = widget;
    return widget;
}

// Adds caption, edit and note in columns 0, 1 and 2 and records them under the field. The group
// must have been created by addGroup. Caption and note stay empty here: bindCaptions sets the
// caption, and the note is filled from outside through fieldNote.
void TaskPage::addNumberRow(TaskGroup group, TaskField field, int row) {
    QWidget* parent = groups_[group];
    auto* layout = static_cast<QGridLayout*>(parent->layout());
    NumberRow r{new QLabel(parent), new QLineEdit(parent), new QLabel(parent)};
    r.edit->setMaximumWidth(kNumberFieldWidth);
    // The name contains the numeric value of the enumerator, so reordering TaskField changes the
    // object names.
    r.edit->setObjectName(QStringLiteral("taskField%1").arg(int(field)));
    layout->addWidget(r.caption, row, 0);
    layout->addWidget(r.edit, row, 1);
    layout->addWidget(r.note, row, 2);
    numbers_[field] = r;
}

// Creates the caption into the caller's member and returns the list for the caller to store. The
// list spans columns 1 and 2 but is aligned left, so it keeps its own width instead of filling the
// stretching column.
QComboBox* TaskPage::addListRow(TaskGroup group, int row, QLabel*& caption) {
    QWidget* parent = groups_[group];
    auto* layout = static_cast<QGridLayout*>(parent->layout());
    caption = new QLabel(parent);
    auto* list = new QComboBox(parent);
    list->setMinimumWidth(kListMinimumWidth);
    layout->addWidget(caption, row, 0);
    layout->addWidget(list, row, 1, 1, 2, Qt::AlignLeft);
    return list;
}

// Looks the field up with find, because operator[] would insert an empty row and is not available
// in a const method. A field shown as a list, such as EventChannel, has no number row and gives
// null.
QLineEdit* TaskPage::field(TaskField field) const {
    const auto found = numbers_.find(field);
    return found != numbers_.end() ? found->second.edit : nullptr;
}

QLabel* TaskPage::fieldCaption(TaskField field) const {
    const auto found = numbers_.find(field);
    return found != numbers_.end() ? found->second.caption : nullptr;
}

QLabel* TaskPage::fieldNote(TaskField field) const {
    const auto found = numbers_.find(field);
    return found != numbers_.end() ? found->second.note : nullptr;
}

// The order is that of the map's keys, not of the rows on the page: in the threshold group, for
// instance, the rows are placed by explicit numbers.
QList<TaskField> TaskPage::numberFields() const {
    QList<TaskField> fields;
    for (const auto& [field, row] : numbers_)
        fields << field;
    return fields;
}

// The counterpart of field() for the three fields chosen from a list; for any other field the
// result is null, so callers must check it when the field is not fixed.
QComboBox* TaskPage::list(TaskField field) const {
    switch (field) {
    case TaskField::EventChannel:
        return eventChannel_;
    case TaskField::ThresholdEventChannel:
        return thresholdChannel_;
    case TaskField::BurstSampleRate:
        return burstRate_;
    default:
        return nullptr;
    }
}

QWidget* TaskPage::group(TaskGroup group) const {
    const auto found = groups_.find(group);
    return found != groups_.end() ? found->second : nullptr;
}

// Registers one callback per text and widget. The helper lambdas use the binder by reference
// during this call, while the callbacks copy the widget pointer, since the helper's parameters are
// gone when the helper returns. The page must therefore still exist whenever a callback runs.
void TaskPage::bindCaptions(CaptionBinder& binder) {
    auto label = [&](const char* section, const char* key, QLabel* l) {
        binder.bind(QString::fromLatin1(section), QString::fromLatin1(key),
                    [l](const QString& t) { l->setText(t); });
    };
    auto button = [&](const char* section, const char* key, QAbstractButton* b) {
        binder.bind(QString::fromLatin1(section), QString::fromLatin1(key),
                    [b](const QString& t) { b->setText(t); });
    };
    auto group = [&](const char* section, const char* key, QGroupBox* g) {
        binder.bind(QString::fromLatin1(section), QString::fromLatin1(key),
                    [g](const QString& t) { g->setTitle(t); });
    };
    // Valid just for fields with a number row: for others fieldCaption returns null, and the
    // callback would use that pointer.
    auto caption = [&](const char* key, TaskField field) { label("TASK", key, fieldCaption(field)); };
    group("MAIN", "cpt_trd_mac_set", taskGroup_);
    label("MAIN", "cpt_trd_name", nameCaption_);
    label("MAIN", "cpt_trd_starttime", startCaption_);
    label("MAIN", "cpt_trd_stoptime", stopCaption_);
    button("MAIN", "cpt_trd_writerunnow", startNow_);
    label("MAIN", "cpt_trd_word_mode", modeCaption_);
    group("MAIN", "cpt_trd_image", pictureGroup_);
    // Some keys serve several widgets: task_interval labels the interval and the average group,
    // task_aver_count a row in three groups. Changing such a text changes all of these captions.
    caption("task_interval", TaskField::IntervalRecordInterval);
    caption("task_interval", TaskField::AverageRecordInterval);
    caption("task_aver_count", TaskField::AverageCount);
    label("TASK", "task_aver_interval", averagingCaption_);
    caption("task_test_interval", TaskField::EventEventInterval);
    caption("task_record_time", TaskField::EventRecordInterval);
    caption("task_aver_count", TaskField::EventAverageCount);
    label("TASK", "task_test_channel", eventChannelCaption_);
    caption("task_test_interval", TaskField::ThresholdEventInterval);
    label("TASK", "task_test_channel", thresholdChannelCaption_);
    caption("task_aver_count", TaskField::ThresholdAverageCount);
    caption("task_record_time", TaskField::ThresholdRecordInterval);
    label("TASK", "cpt_mode7a", burstRateCaption_);
    caption("cpt_mode7b", TaskField::BurstSeconds);
    caption("cpt_mode7c", TaskField::PauseSeconds);
    group("TASK", "task_recommend", presetGroup_);
    button("TASK", "task_preset1", presets_[0]);
    button("TASK", "task_preset2", presets_[1]);
    // These captions are fixed and set once, without the binder, so a change of language leaves
    // them as they are.
    for (TaskField f : {TaskField::EventVar1, TaskField::ThresholdVar1})
        fieldCaption(f)->setText(QStringLiteral("Var1:"));
    fieldCaption(TaskField::EventVar2)->setText(QStringLiteral("Var2:"));
    group("MAIN", "cpt_trd_select_channel", channelGroup_);
    button("MAIN", "cpt_trd_pres", channels_[Pressure]);
    button("MAIN", "cpt_trd_temp", channels_[Temperature]);
    button("TASK", "task_channel3", channels_[Conductivity]);
    button("TASK", "task_channel4", channels_[Salinity]);
    button("TASK", "task_channel5", voltage_);
    button("MAIN", "cpt_trd_write_clock", syncClock_);
    button("MAIN", "cpt_trd_ram_circular", circular_);
    binder.bind(QStringLiteral("MAIN"), QStringLiteral("btn_trd_time"),
                [this](const QString& t) { proposeStart_->setCaption(t); });
    binder.bind(QStringLiteral("MAIN"), QStringLiteral("btn_trd_write_set"),
                [this](const QString& t) { write_->setCaption(t); });
    // The lists are refilled keeping their choice: work modes 1..8 and the two event channels.
    auto refill = [&](QComboBox* list, const QString& section, const QString& keyPattern, int count) {
        for (int n = 1; n <= count; ++n) {
            // One callback per item, which creates the item if needed and then sets its text. On
            // the first round the items must arrive in the order 1 to count: for n = 3 the list
            // holds two items, a blank third is added at index 2, and index n - 1 = 2 gets the
            // text. On later rounds the list is full, so texts are replaced in place.
            binder.bind(section, keyPattern.arg(n), [list, n, count](const QString& t) {
                // Without the blocker, adding the first item and restoring the index would emit
                // index changes, which listeners would take for a new choice.
                const QSignalBlocker block(list);
                const int chosen = list->currentIndex(); // adding to an empty list would choose
                if (list->count() < count) list->addItem(QString());
                list->setItemText(n - 1, t);
                // Restores the choice as it was, including -1 for none, so a freshly filled list
                // still shows no selection.
                list->setCurrentIndex(chosen);
            });
        }
    };
    refill(workMode_, QStringLiteral("ITEM"), QStringLiteral("item_items%1"), 8);
    for (QComboBox* list : {eventChannel_, thresholdChannel_})
        refill(list, QStringLiteral("TASK"), QStringLiteral("task_channel%1"), 2);
}

// Keeps its own array of the mode pictures for later calls of showModePicture. A picture already
// on display is not exchanged here; it changes with the next such call.
void TaskPage::setSkin(const Skin& skin) {
    banner_->setPixmap(skin.pageBanner);
    pictures_ = skin.workModes;
    for (ImageButton* b : {proposeStart_, write_})
        b->setLooks(skin.buttonNormal, skin.buttonPressed, skin.buttonHighlight);
}

// Takes a zero-based mode, so work mode 1 is index 0 and the eight pictures cover 0 to 7. Any
// other value, such as -1 from a list without a choice, clears the label and hides it, so no
// picture of an earlier mode remains.
void TaskPage::showModePicture(int workMode) {
    const bool known = workMode >= 0 && workMode < int(pictures_.size());
    picture_->setPixmap(known ? pictures_[workMode] : QPixmap());
    picture_->setVisible(known);
}

// Empties both lines with their captions, since these are part of the text. The labels stay in the
// layout.
void TaskPage::clearEstimates() {
    recordingEstimate_->clear();
    batteryEstimate_->clear();
}

} // namespace pelago
