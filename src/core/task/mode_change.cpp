/*
 * Corrects the chosen work mode and derives which group of fields the page shows for it.
 * applyModeChange first discards an index outside the list, then applies the firmware limit, then
 * fills in a missing rate, and builds the view from the mode that remains.
 */
#include "mode_change.h"

#include "link/recording_task.h"

namespace pelago {

namespace {

// Zero-based list indexes, one less than the mode numbers used in the header's comments: 7 here is
// mode 8 there.
constexpr int kContinuousMode = 6;
constexpr int kBurstMode = 7;
constexpr int kStepMode = 3;

} // namespace

TaskGroup groupForMode(int workMode) {
    switch (workMode) {
    case 0:
        return TaskGroup::Interval;
    case 1:
        return TaskGroup::Average;
    case 2:
        return TaskGroup::Event;
    case 3:
    case 4:
    case 5:
        return TaskGroup::Threshold;
    case 6:
        return TaskGroup::Continuous;
    case 7:
        return TaskGroup::Burst;
    default:
        return TaskGroup::None;
    }
}

int allowedWorkMode(int workMode, const QString& firmwareVersion) {
    if (workMode == kBurstMode &&
        QString::compare(firmwareVersion, QLatin1String(kBurstModeFirmware), Qt::CaseSensitive) < 0)
        return kContinuousMode;
    return workMode;
}

ModeView applyModeChange(RecordingTask& task, const QString& firmwareVersion) {
    if (task.workMode < 0 || task.workMode >= RecordingTask::kModeCount)
        task.workMode = RecordingTask::kNoChoice;
    task.workMode = allowedWorkMode(task.workMode, firmwareVersion);
    // Must come after the firmware limit, because a burst mode turned into continuous mode needs a
    // rate as well. A rate already chosen is kept.
    if (task.workMode == kContinuousMode && task.continuous.sampleRate == RecordingTask::kNoChoice)
        task.continuous.sampleRate = 0;
    return {task.workMode, groupForMode(task.workMode), task.workMode != kStepMode};
}

} // namespace pelago
