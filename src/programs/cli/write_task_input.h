#pragma once

#include <QByteArray>
#include <QString>

namespace pelago {

class RecordingTask;

// What became of a write-task input file.
enum class TaskInput {
    Loaded,
    Invalid, // a JSON file that is not an object of the task's keys and values: bad usage
    Refused, // a task file that is damaged or foreign, or a file that cannot be read
};

// Loads FILE onto `task` as the task page would: a task file (".tsk") as the service menu loads
// it, anything else as JSON with the keys the task command prints. `error` says why it failed.
TaskInput loadTaskInput(const QString& path, RecordingTask& task, QString* error);

// Applies a JSON object with the keys of the task command to `task`. A key left out, or null, keeps
// what the task holds, except "stop", where null means no stop moment. Numbers fill every copy
// of their field, as a task read back from the logger does; "recordingSeconds" and
// "batteryHours" are accepted and ignored, so that the task command's output can be fed back.
// False, with the first fault in `error`, on an unknown key or a value of the wrong type or range;
// `task` may then be partly changed.
bool applyTaskJson(const QByteArray& json, RecordingTask& task, QString* error);

} // namespace pelago
