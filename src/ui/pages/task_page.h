#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QWidget>

namespace pelago {

class CaptionBinder;
class ImageButton;
struct Skin;

// The task configuration page: the recording task's name, start and stop, work mode with its
// intervals, channels and options, the estimates and the write button.
class TaskPage : public QWidget {
    Q_OBJECT
  public:
    explicit TaskPage(QWidget* parent = nullptr);
    void bindCaptions(CaptionBinder& binder);
    void setSkin(const Skin& skin);

    QLineEdit* samplingIntervalField() const { return interval_; }
    QComboBox* workModeList() const { return workMode_; }
    QComboBox* eventChannelList() const { return eventChannel_; }
    QLabel* recordingEstimate() const { return recordingEstimate_; }
    QLabel* batteryEstimate() const { return batteryEstimate_; }
    void clearEstimates();
    ImageButton* writeButton() const { return write_; }
    ImageButton* estimateButton() const { return estimate_; }
    // The group "仪器配置", which also carries the service menu button.
    QGroupBox* configurationGroup() const { return taskGroup_; }

  private:
    QLabel* banner_;
    QGroupBox* taskGroup_;
    QLabel* nameCaption_;
    QLineEdit* name_;
    QLabel* startCaption_;
    QDateEdit* startDate_;
    QTimeEdit* startTime_;
    QLabel* stopCaption_;
    QDateEdit* stopDate_;
    QTimeEdit* stopTime_;
    QCheckBox* runNow_;
    QLabel* modeCaption_;
    QComboBox* workMode_;
    QGroupBox* parameterGroup_;
    QLabel* intervalCaption_;
    QLineEdit* interval_;
    QLabel* averageCountCaption_;
    QLineEdit* averageCount_;
    QLabel* averageIntervalCaption_;
    QLineEdit* averageInterval_;
    QLabel* testIntervalCaption_;
    QLineEdit* testInterval_;
    QLabel* eventChannelCaption_;
    QComboBox* eventChannel_;
    QGroupBox* channelGroup_;
    QCheckBox* pressure_;
    QCheckBox* temperature_;
    QCheckBox* conductivity_;
    QCheckBox* salinity_;
    QCheckBox* voltage_;
    QCheckBox* writeClock_;
    QCheckBox* circular_;
    ImageButton* estimate_;
    QLabel* recordingEstimate_;
    QLabel* batteryEstimate_;
    ImageButton* write_;
};

} // namespace pelago
