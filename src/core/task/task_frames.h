#pragma once

#include "link/recording_task.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The frames that write a recording task into the logger, one per task parameter, built from the
// page's fields. A field that does not read as a number gives the default named at each frame.
namespace pelago::task_frames {

// Bytes the logger's text pages keep for a text before its terminator.
constexpr qsizetype kPageTextBytes = 64;

// The UTF-8 bytes of `text`, at most `maxBytes`, cut before a character that would not fit whole.
QByteArray utf8Cut(const QString& text, qsizetype maxBytes);

// Mode 1 record interval, or the pause of mode 8 (parameter 0x09). An empty mode 1 interval is
// first set to 600 in the task, as the page then shows it.
QByteArray interval(RecordingTask& task);
// Event interval, record interval and averaging count of the chosen mode (0x06).
QByteArray timing(const RecordingTask& task);
// The work mode's code and its rate or channel code (0x07).
QByteArray workMode(const RecordingTask& task);
// The event thresholds (float slots 0x60 and 0x61); pressure thresholds travel in hundreds of kPa.
QByteArray var1(const RecordingTask& task);
QByteArray var2(const RecordingTask& task);
QByteArray circularMemory(const RecordingTask& task);
QByteArray channels(const RecordingTask& task);
// The start moment: the pickers, or five seconds after `now` when the task starts at once.
QByteArray startMoment(const RecordingTask& task, const QDateTime& now);
// The stop moment, all zero when the task has none.
QByteArray stopMoment(const RecordingTask& task);

// The start moment as the pickers give it.
QDateTime startDateTime(const RecordingTask& task);
QDateTime stopDateTime(const RecordingTask& task);

} // namespace pelago::task_frames
