#pragma once

#include <QString>

namespace pelago {

class InstrumentState;
class LanguageTable;
class RecordingTask;
struct BuildProfile;

// What the estimate reads of the connected logger.
struct EstimateLogger {
    QString memoryText;   // the memory size as the instrument information shows it, in bytes
    int sensorConfig = 0; // sensor configuration code of the identity reply
};

EstimateLogger estimateLoggerOf(const InstrumentState& instrument);

// How long the memory and the battery last with a task.
struct TaskEstimate {
    enum class Outcome {
        Cleared,   // no channel ticked: both lines are emptied
        Unchanged, // the inputs are incomplete: the lines keep what they show
        Computed,
    };
    Outcome outcome = Outcome::Unchanged;
    qint64 recordingSeconds = 0;
    qint64 batteryHours = 0;
    // No samples at all (an averaging count of 0): the battery line keeps what it shows.
    bool batteryKnown = false;
    QString recordingLine; // "<info_can_use_time> d day h hour m minute s second"
    QString batteryLine;   // "<info_bat_time> d day h hour"; empty when the battery is not known

    static TaskEstimate cleared() { return {Outcome::Cleared, 0, 0, false, {}, {}}; }
};

// Bytes one record takes: 4 per ticked channel.
int recordBytes(const RecordingTask& task);

// Battery hours for `samplesPerHour` samples an hour. Below one sample an hour the actual fraction
// is used, so a slow task gets a long battery time rather than none.
qint64 batteryHours(const RecordingTask& task, double samplesPerHour, int sensorConfig,
                    const BuildProfile& profile);

// The two lines for an estimate, in the words of `language`.
QString recordingLineFor(qint64 recordingSeconds, const LanguageTable& language);
QString batteryLineFor(qint64 batteryHours, const LanguageTable& language);

// The recording time of the memory and the battery time for the task as it stands.
TaskEstimate estimateTask(const RecordingTask& task, const EstimateLogger& logger,
                          const BuildProfile& profile, const LanguageTable& language);

} // namespace pelago
