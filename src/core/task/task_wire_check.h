#pragma once

#include "task_field.h"

#include <QDateTime>

#include <optional>

namespace pelago {

class RecordingTask;

// A value the write frames would carry that the logger cannot hold: the field and the message key
// (section SYSTEMINFORMATION).
struct TaskWireFailure {
    TaskField field = TaskField::None;
    const char* key = nullptr;
};

// Holds every value the task write sends against what its frame field holds: the name against
// its text page, the start and stop moments against the logger's clock, the digit fields against
// their unsigned fields, the thresholds against single-precision floats. `start` and `stop` are
// the moments validation settled on (stop invalid when there is none).
std::optional<TaskWireFailure> checkTaskWireRanges(const RecordingTask& task, const QDateTime& start,
                                                   const QDateTime& stop);

} // namespace pelago
