#pragma once

#include "link/frame_ranges.h"
#include "link/recording_task.h"
#include "task_field.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The frames that write a recording task into the logger, one per task parameter, built from the
// page's fields. A field that does not read as a number gives the default named at each frame.
namespace pelago::task_frames {

// Bytes the logger's text pages keep for a text before its terminator.
constexpr qsizetype kPageTextBytes = frame_range::kPageTextBytes;

// The UTF-8 bytes of `text`, at most `maxBytes`, cut before a character that would not fit whole.
QByteArray utf8Cut(const QString& text, qsizetype maxBytes);

// Mode 1 record interval, or the pause of mode 8 (parameter 0x09). An empty mode 1 interval is
// first set to 600 in the task, as the page then shows it.
QByteArray interval(RecordingTask& task);
// The digit field parameter 0x09 carries: the pause in mode 8, else the mode 1 record interval.
TaskField intervalField(int workMode);
// The digit fields parameter 0x06 carries for a work mode (list index).
struct TimingFields {
    TaskField eventInterval;
    TaskField recordInterval;
    TaskField averageCount;
};
TimingFields timingFields(int workMode);
// Event interval, record interval and averaging count of the chosen mode (0x06).
QByteArray timing(const RecordingTask& task);
// The work mode's code and its rate or channel code (0x07).
QByteArray workMode(const RecordingTask& task);
// The event thresholds (float slots 0x60 and 0x61); pressure thresholds travel in hundreds of kPa.
// The threshold values as the floats carry them: a text that does not read as a number gives 0;
// empty when it reads as a number no single-precision float holds (NaN, infinity, 1e300).
std::optional<float> var1Value(const RecordingTask& task);
std::optional<float> var2Value(const RecordingTask& task);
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
