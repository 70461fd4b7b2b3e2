/*
 * Ties each text field of the task page to its storage in a RecordingTask, so that rules can work
 * on a field by its enum value. The pointers handed out lead into the task itself, so writing
 * through one edits the task, and they last only as long as it does. Modes are zero-based list
 * indices here.
 */
#include "task_field.h"

#include "link/recording_task.h"

namespace pelago {

QString* taskFieldText(RecordingTask& task, TaskField field) {
    switch (field) {
    case TaskField::TaskName:
        return &task.taskName;
    case TaskField::IntervalRecordInterval:
        return &task.interval.recordInterval;
    case TaskField::AverageRecordInterval:
        return &task.average.recordInterval;
    case TaskField::AverageCount:
        return &task.average.averageCount;
    case TaskField::EventEventInterval:
        return &task.event.eventInterval;
    case TaskField::EventRecordInterval:
        return &task.event.recordInterval;
    case TaskField::EventAverageCount:
        return &task.event.averageCount;
    case TaskField::EventVar1:
        return &task.event.var1;
    case TaskField::EventVar2:
        return &task.event.var2;
    case TaskField::ThresholdEventInterval:
        return &task.threshold.eventInterval;
    case TaskField::ThresholdRecordInterval:
        return &task.threshold.recordInterval;
    case TaskField::ThresholdAverageCount:
        return &task.threshold.averageCount;
    case TaskField::ThresholdVar1:
        return &task.threshold.var1;
    case TaskField::BurstSeconds:
        return &task.burst.burstSeconds;
    case TaskField::PauseSeconds:
        return &task.burst.pauseSeconds;
    // Dates, channel choices, rates and flags have no text here, so callers must test for null.
    default:
        return nullptr;
    }
}

const QString* taskFieldText(const RecordingTask& task, TaskField field) {
    // The shared switch only takes addresses, and the pointer becomes const again on return.
    return taskFieldText(const_cast<RecordingTask&>(task), field);
}

TaskField recordIntervalFieldForMode(int workMode) {
    switch (workMode) {
    case 0:
        return TaskField::IntervalRecordInterval;
    case 1:
        return TaskField::AverageRecordInterval;
    case 2:
        return TaskField::EventRecordInterval;
    case 3:
    case 4:
    case 5:
    case 6:
        // Index 6, continuous sampling, has no record interval of its own and shares the threshold
        // group's.
        return TaskField::ThresholdRecordInterval;
    case 7:
        return TaskField::BurstSeconds;
    default:
        return TaskField::None;
    }
}

qint64 taskFieldNumber(const QString& text, qint64 fallback) {
    bool ok = false;
    // " 60 " gives 60; "1.5" or a value beyond 64 bits gives the fallback.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

} // namespace pelago
