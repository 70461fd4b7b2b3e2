#include "task_page.h"

#include "caption_binder.h"
#include "skin.h"
#include "widgets/hover_caption.h"
#include "widgets/image_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pelago {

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
    task->addWidget(name_, 0, 1, 1, 2);
    auto moment = [&](int row, QLabel*& caption, QDateEdit*& date, QTimeEdit*& time) {
        caption = new QLabel(taskGroup_);
        date = new QDateEdit(QDate::currentDate(), taskGroup_);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
        time = new QTimeEdit(QTime::currentTime(), taskGroup_);
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        task->addWidget(caption, row, 0);
        task->addWidget(date, row, 1);
        task->addWidget(time, row, 2);
    };
    moment(1, startCaption_, startDate_, startTime_);
    moment(2, stopCaption_, stopDate_, stopTime_);
    runNow_ = new QCheckBox(taskGroup_);
    task->addWidget(runNow_, 3, 1, 1, 2);
    modeCaption_ = new QLabel(taskGroup_);
    workMode_ = new QComboBox(taskGroup_);
    workMode_->setObjectName(QStringLiteral("workModeList"));
    task->addWidget(modeCaption_, 4, 0);
    task->addWidget(workMode_, 4, 1, 1, 2);

    parameterGroup_ = new QGroupBox(this);
    auto* params = new QGridLayout(parameterGroup_);
    auto field = [&](int row, QLabel*& caption, QLineEdit*& edit, const char* name) {
        caption = new QLabel(parameterGroup_);
        edit = new QLineEdit(parameterGroup_);
        edit->setObjectName(QString::fromLatin1(name));
        params->addWidget(caption, row, 0);
        params->addWidget(edit, row, 1);
    };
    field(0, intervalCaption_, interval_, "samplingInterval");
    field(1, averageCountCaption_, averageCount_, "averageCount");
    field(2, averageIntervalCaption_, averageInterval_, "averageInterval");
    field(3, testIntervalCaption_, testInterval_, "testInterval");
    eventChannelCaption_ = new QLabel(parameterGroup_);
    eventChannel_ = new QComboBox(parameterGroup_);
    params->addWidget(eventChannelCaption_, 4, 0);
    params->addWidget(eventChannel_, 4, 1);

    channelGroup_ = new QGroupBox(this);
    auto* channels = new QVBoxLayout(channelGroup_);
    for (QCheckBox** box : {&pressure_, &temperature_, &conductivity_, &salinity_, &voltage_}) {
        *box = new QCheckBox(channelGroup_);
        channels->addWidget(*box);
    }
    pressure_->setChecked(true);
    temperature_->setChecked(true);
    writeClock_ = new QCheckBox(this);
    circular_ = new QCheckBox(this);
    writeClock_->setChecked(true);

    estimate_ = new ImageButton(this);
    estimate_->setFixedSize(90, 27);
    write_ = new ImageButton(this);
    write_->setFixedSize(200, 90);
    write_->setObjectName(QStringLiteral("writeButton"));
    for (ImageButton* b : {estimate_, write_}) {
        b->setCaptionPlacement(-1, 2);
        addHoverColouring(b);
    }
    recordingEstimate_ = new QLabel(this);
    batteryEstimate_ = new QLabel(this);
    recordingEstimate_->setObjectName(QStringLiteral("recordingEstimate"));
    batteryEstimate_->setObjectName(QStringLiteral("batteryEstimate"));

    auto* left = new QVBoxLayout;
    left->addWidget(banner_);
    left->addWidget(taskGroup_);
    left->addWidget(parameterGroup_);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(channelGroup_);
    right->addWidget(writeClock_);
    right->addWidget(circular_);
    auto* estimates = new QHBoxLayout;
    estimates->addWidget(estimate_);
    auto* estimateTexts = new QVBoxLayout;
    estimateTexts->addWidget(recordingEstimate_);
    estimateTexts->addWidget(batteryEstimate_);
    estimates->addLayout(estimateTexts, 1);
    right->addLayout(estimates);
    right->addStretch(1);
    right->addWidget(write_, 0, Qt::AlignRight);
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(left, 3);
    page->addLayout(right, 2);
}

void TaskPage::bindCaptions(CaptionBinder& binder) {
    auto label = [&](const char* section, const char* key, QLabel* l) {
        binder.bind(QString::fromLatin1(section), QString::fromLatin1(key),
                    [l](const QString& t) { l->setText(t); });
    };
    auto box = [&](const char* section, const char* key, QCheckBox* b) {
        binder.bind(QString::fromLatin1(section), QString::fromLatin1(key),
                    [b](const QString& t) { b->setText(t); });
    };
    auto group = [&](const char* key, QGroupBox* g) {
        binder.bind(QStringLiteral("MAIN"), QString::fromLatin1(key),
                    [g](const QString& t) { g->setTitle(t); });
    };
    group("cpt_trd_mac_set", taskGroup_);
    label("MAIN", "cpt_trd_name", nameCaption_);
    label("MAIN", "cpt_trd_starttime", startCaption_);
    label("MAIN", "cpt_trd_stoptime", stopCaption_);
    box("MAIN", "cpt_trd_writerunnow", runNow_);
    label("MAIN", "cpt_trd_word_mode", modeCaption_);
    group("cpt_trd_image", parameterGroup_);
    label("TASK", "task_interval", intervalCaption_);
    label("TASK", "task_aver_count", averageCountCaption_);
    label("TASK", "task_aver_interval", averageIntervalCaption_);
    label("TASK", "task_test_interval", testIntervalCaption_);
    label("TASK", "task_test_channel", eventChannelCaption_);
    group("cpt_trd_select_channel", channelGroup_);
    box("MAIN", "cpt_trd_pres", pressure_);
    box("MAIN", "cpt_trd_temp", temperature_);
    box("TASK", "task_channel3", conductivity_);
    box("TASK", "task_channel4", salinity_);
    box("TASK", "task_channel5", voltage_);
    box("MAIN", "cpt_trd_write_clock", writeClock_);
    box("MAIN", "cpt_trd_ram_circular", circular_);
    binder.bind(QStringLiteral("MAIN"), QStringLiteral("btn_trd_time"),
                [this](const QString& t) { estimate_->setCaption(t); });
    binder.bind(QStringLiteral("MAIN"), QStringLiteral("btn_trd_write_set"),
                [this](const QString& t) { write_->setCaption(t); });
    // The lists are cleared, then filled: work modes 1..8 and the two event channels.
    for (int mode = 1; mode <= 8; ++mode) {
        binder.bind(QStringLiteral("ITEM"), QStringLiteral("item_items%1").arg(mode),
                    [this, mode](const QString& t) {
                        if (mode == 1) workMode_->clear();
                        workMode_->addItem(t);
                    });
    }
    for (int channel = 1; channel <= 2; ++channel) {
        binder.bind(QStringLiteral("TASK"), QStringLiteral("task_channel%1").arg(channel),
                    [this, channel](const QString& t) {
                        if (channel == 1) eventChannel_->clear();
                        eventChannel_->addItem(t);
                    });
    }
}

void TaskPage::setSkin(const Skin& skin) {
    banner_->setPixmap(skin.pageBanner);
    for (ImageButton* b : {estimate_, write_})
        b->setLooks(skin.buttonNormal, skin.buttonPressed, skin.buttonHighlight);
}

void TaskPage::clearEstimates() {
    recordingEstimate_->clear();
    batteryEstimate_->clear();
}

} // namespace pelago
