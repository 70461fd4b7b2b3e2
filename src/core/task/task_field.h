#pragma once

#include <QString>

namespace pelago {

class RecordingTask;

// The inputs of the task page that rules and validation failures point at. The number fields of the
// mode groups are named by group, since each group keeps its own copy.
enum class TaskField {
    None, // the failure concerns no field (no logger connected)
    TaskName,
    Start,
    Stop,
    WorkMode,
    Channels,
    CircularMemory,
    IntervalRecordInterval,
    AverageRecordInterval,
    AverageCount,
    EventEventInterval,
    EventRecordInterval,
    EventAverageCount,
    EventChannel,
    EventVar1,
    EventVar2,
    ThresholdEventInterval,
    ThresholdRecordInterval,
    ThresholdAverageCount,
    ThresholdEventChannel,
    ThresholdVar1,
    ContinuousSampleRate,
    BurstSampleRate,
    BurstSeconds,
    PauseSeconds,
};

// The text of a number field of the task (TaskName included); null for the other fields.
QString* taskFieldText(RecordingTask& task, TaskField field);
const QString* taskFieldText(const RecordingTask& task, TaskField field);

// The field whose change rule refreshes duration text and estimate after a channel box is clicked:
// the record interval of the mode's group (burst seconds for mode 8). None when no mode is chosen.
TaskField recordIntervalFieldForMode(int workMode);

// Reads a digit field as an integer; `fallback` when it is empty or not a number.
qint64 taskFieldNumber(const QString& text, qint64 fallback);

} // namespace pelago
