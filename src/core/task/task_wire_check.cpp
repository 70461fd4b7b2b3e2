/*
 * Compares the values of a task with the width of the frame fields that will carry them, and names
 * the first one that does not fit. It asks task_frames which fields a mode sends and how
 * thresholds read as floats, so the check follows the same choice of fields as the frames. The
 * task is left unchanged.
 */
#include "task_wire_check.h"

#include "link/frame_ranges.h"
#include "link/recording_task.h"
#include "task_frames.h"

namespace pelago {

namespace {

constexpr int kEventMode = 2;
constexpr int kBurstMode = 7;

// Modes whose validation bounds what parameter 0x06 carries. The others still send its fields,
// cut to their low bits as the wire format has it, so for those only a whole number from 0 counts.
bool usesTiming(int mode) {
    return mode >= 1 && mode <= 5;
}

} // namespace

std::optional<TaskWireFailure> checkTaskWireRanges(const RecordingTask& task, const QDateTime& start,
                                                   const QDateTime& stop) {
    using namespace frame_range;
    switch (checkPageText(task.taskName)) {
    case TextFit::TooLong:
        return TaskWireFailure{TaskField::TaskName, "info_name_toolong"};
    case TextFit::ControlCharacter:
        return TaskWireFailure{TaskField::TaskName, "info_name_control"};
    case TextFit::Fits:
        break;
    }
    // A task that starts at once skips this test, because its start frame is built from the clock
    // at sending time and not from this moment.
    if (!task.startNow && !fitsClock(start)) return TaskWireFailure{TaskField::Start, "info_time_range"};
    if (stop.isValid() && !fitsClock(stop)) return TaskWireFailure{TaskField::Stop, "info_time_range"};

    const int mode = task.workMode;
    const TaskField intervalField = task_frames::intervalField(mode);
    // The dereference needs intervalField to name a field that has a text in the task.
    if (!fitsDigits(*taskFieldText(task, intervalField), kU32Max))
        return TaskWireFailure{intervalField, "info_value_range"};
    const task_frames::TimingFields timing = task_frames::timingFields(mode);
    const bool bounded = usesTiming(mode);
    // The limit depends on the mode: index 2 holds both intervals to 16 bits and the count to 8,
    // while index 7 holds just the event interval to 16 bits and the other two to 32.
    const std::pair<TaskField, qint64> timingRanges[] = {
        {timing.eventInterval, bounded || mode == kBurstMode ? kU16Max : kU32Max},
        {timing.recordInterval, bounded ? kU16Max : kU32Max},
        {timing.averageCount, bounded ? kU8Max : kU32Max}};
    for (const auto& [field, max] : timingRanges)
        if (!fitsDigits(*taskFieldText(task, field), max)) return TaskWireFailure{field, "info_value_range"};

    // Tested in every mode; outside the event mode a failure is reported on the threshold group's
    // field.
    if (!task_frames::var1Value(task))
        return TaskWireFailure{mode == kEventMode ? TaskField::EventVar1 : TaskField::ThresholdVar1,
                               "info_value_range"};
    if (!task_frames::var2Value(task)) return TaskWireFailure{TaskField::EventVar2, "info_value_range"};
    return std::nullopt;
}

} // namespace pelago
