#pragma once

#include "link/recording_task.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The archive of a task written to a logger: a 760-byte record that loads back onto the task.
namespace pelago::task_file {

constexpr qsizetype kBytes = 760;
constexpr auto kSuffix = ".tsk";
// Shown when a file is damaged or not a task file.
inline QString formatMessage() {
    return QStringLiteral("The file format is incorrect, please try again.");
}

// The record of `task`, written at `writtenAt` for the logger whose serial number is `serialText`.
QByteArray encode(const RecordingTask& task, const QDateTime& writtenAt, const QString& serialText);
// Applies a record to `task`; false, with `task` unchanged, for a damaged or foreign record.
// The caller announces the change (see load()).
bool decode(const QByteArray& record, RecordingTask& task);

// The task name as the record holds it, before the page cuts it to its 64 characters.
QString storedName(const QByteArray& record);

// Writes the record into `folder` as "yyyyMMddHHmmss.tsk" after `writtenAt`, or with "_2", "_3", …
// before the suffix when that name is taken. The file appears complete or not at all. Returns the
// path, or an empty text when the file could not be written.
QString write(const QString& folder, const RecordingTask& task, const QDateTime& writtenAt,
              const QString& serialText);
// Loads `path` onto `task` and lets the page re-apply the work mode's rules. False, with `task`
// unchanged, when the file cannot be read or is refused: show formatMessage().
bool load(const QString& path, RecordingTask& task);

} // namespace pelago::task_file
