#pragma once

#include "task/mode_change.h"
#include "task/task_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QWidget>

#include <array>
#include <map>

namespace pelago {

class CaptionBinder;
class ImageButton;
struct Skin;

// The task configuration page: the recording task's name, start and stop, the work mode with the
// parameter group of each mode, channels and options, the mode picture with the estimates, and the
// write button. Only widgets: TaskPageBinding ties them to the task.
class TaskPage : public QWidget {
    Q_OBJECT
  public:
    enum Channel { Pressure, Temperature, Conductivity, Salinity, ChannelCount };
    static constexpr int kRateCount = 4; // 2, 4, 8, 16 Hz

    explicit TaskPage(QWidget* parent = nullptr);
    void bindCaptions(CaptionBinder& binder);
    void setSkin(const Skin& skin);

    QLineEdit* nameField() const { return name_; }
    QCheckBox* startNowBox() const { return startNow_; }
    QDateEdit* startDate() const { return startDate_; }
    QTimeEdit* startTime() const { return startTime_; }
    QCheckBox* stopBox() const { return stopEnabled_; }
    QDateEdit* stopDate() const { return stopDate_; }
    QTimeEdit* stopTime() const { return stopTime_; }
    QComboBox* workModeList() const { return workMode_; }

    // The number fields of the mode groups (null for other fields), their captions, and the label
    // beside them: the duration text of an interval, the unit of a threshold.
    QLineEdit* field(TaskField field) const;
    QLabel* fieldCaption(TaskField field) const;
    QLabel* fieldNote(TaskField field) const;
    QList<TaskField> numberFields() const;
    // The event channel lists of the event and threshold groups, and the burst rate list.
    QComboBox* list(TaskField field) const;
    QRadioButton* continuousRate(int index) const { return rates_[index]; }
    QWidget* group(TaskGroup group) const;
    QLabel* averagingIntervalCaption() const { return averagingCaption_; }

    QCheckBox* channelBox(Channel channel) const { return channels_[channel]; }
    QCheckBox* voltageBox() const { return voltage_; }
    QCheckBox* circularBox() const { return circular_; }
    QCheckBox* syncClockBox() const { return syncClock_; }

    QLabel* modePicture() const { return picture_; }
    void showModePicture(int workMode);
    QLabel* recordingEstimate() const { return recordingEstimate_; }
    QLabel* batteryEstimate() const { return batteryEstimate_; }
    void clearEstimates();
    ImageButton* proposeStartButton() const { return proposeStart_; }
    ImageButton* writeButton() const { return write_; }
    QGroupBox* presetGroup() const { return presetGroup_; }
    QPushButton* presetButton(int index) const { return presets_[index]; }
    QLabel* burstHint() const { return burstHint_; }

    // The mode-1 record interval, kept in the persisted state at shut-down.
    QLineEdit* samplingIntervalField() const { return field(TaskField::IntervalRecordInterval); }
    // The group "仪器配置", which also carries the service menu button.
    QGroupBox* configurationGroup() const { return taskGroup_; }

  private:
    struct NumberRow {
        QLabel* caption = nullptr;
        QLineEdit* edit = nullptr;
        QLabel* note = nullptr;
    };
    QWidget* addGroup(TaskGroup group);
    void addNumberRow(TaskGroup group, TaskField field, int row);
    QComboBox* addListRow(TaskGroup group, int row, QLabel*& caption);

    QLabel* banner_;
    QGroupBox* taskGroup_;
    QLabel* nameCaption_;
    QLineEdit* name_;
    QLabel* startCaption_;
    QDateEdit* startDate_;
    QTimeEdit* startTime_;
    QCheckBox* startNow_;
    QLabel* stopCaption_;
    QCheckBox* stopEnabled_;
    QDateEdit* stopDate_;
    QTimeEdit* stopTime_;
    QLabel* modeCaption_;
    QComboBox* workMode_;

    QGroupBox* parameterGroup_;
    std::map<TaskGroup, QWidget*> groups_;
    std::map<TaskField, NumberRow> numbers_;
    QLabel* averagingCaption_;
    QLabel* averagingValue_;
    QLabel* eventChannelCaption_;
    QComboBox* eventChannel_;
    QLabel* thresholdChannelCaption_;
    QComboBox* thresholdChannel_;
    std::array<QRadioButton*, kRateCount> rates_{};
    QLabel* burstRateCaption_;
    QComboBox* burstRate_;
    QGroupBox* presetGroup_;
    std::array<QPushButton*, 2> presets_{};
    QLabel* burstHint_;

    QGroupBox* pictureGroup_;
    QLabel* picture_;
    std::array<QPixmap, 8> pictures_;
    QLabel* recordingEstimate_;
    QLabel* batteryEstimate_;
    ImageButton* proposeStart_;

    QGroupBox* channelGroup_;
    std::array<QCheckBox*, ChannelCount> channels_{};
    QCheckBox* voltage_;
    QSpinBox* voltageSpin_;
    QCheckBox* syncClock_;
    QCheckBox* circular_;
    ImageButton* write_;
};

} // namespace pelago
