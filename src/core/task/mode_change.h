#pragma once

#include <QString>

namespace pelago {

class RecordingTask;

// The parameter group the page shows for a work mode.
enum class TaskGroup { None, Interval, Average, Event, Threshold, Continuous, Burst };

// What the page shows after a mode change.
struct ModeView {
    int workMode = -1;                      // the mode kept (list index), -1 when none
    TaskGroup group = TaskGroup::None;      // the one visible group
    bool thresholdRecordFieldsShown = true; // mode 4 hides the record interval and count

    bool operator==(const ModeView&) const = default;
};

// Firmware before this version text cannot record in bursts (mode 8).
inline constexpr auto kBurstModeFirmware = "1.3.0.6";

TaskGroup groupForMode(int workMode);

// The mode the page keeps for a chosen one: mode 8 becomes mode 7 when the firmware version text
// compares lower than "1.3.0.6" character by character (an empty text, before any connection, does).
int allowedWorkMode(int workMode, const QString& firmwareVersion);

// Applies a mode change to the task: keeps the allowed mode and gives mode 7 its 2 Hz default when
// no rate is chosen. The caller requests an estimate afterwards.
ModeView applyModeChange(RecordingTask& task, const QString& firmwareVersion);

} // namespace pelago
