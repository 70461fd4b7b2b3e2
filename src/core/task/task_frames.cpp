/*
 * Builds the write commands that carry a recording task to the logger, packing each parameter's
 * values into bytes for command::writeParam or writeVar. The work mode decides which group's
 * fields fill the shared slots, through intervalField and timingFields. Texts are read as the
 * frame is built, with a fallback for those that aren't numbers. interval is the one function here
 * that changes the task; var1Value and var2Value tell beforehand whether a threshold fits the
 * float it travels in.
 */
#include "task_frames.h"

#include "common/byte_codec.h"
#include "common/logger_time.h"
#include "link/command_set.h"

namespace pelago::task_frames {

namespace {

// Work-mode list indices the frames treat apart.
constexpr int kAverageMode = 1;
constexpr int kEventMode = 2;
constexpr int kContinuousMode = 6;
constexpr int kBurstMode = 7;

constexpr int kTemperatureChannel = 1;
constexpr float kPressureThresholdScale = 100.0f;
constexpr quint8 kPressureCode = 2;
constexpr quint8 kTemperatureCode = 16;
constexpr quint8 kFastestRateCode = 4;
constexpr int kStartNowDelayS = 5;

constexpr quint8 kPressureBit = 0x02;
constexpr quint8 kConductivityBit = 0x04;
constexpr quint8 kSalinityBit = 0x08;
constexpr quint8 kTemperatureBit = 0x10;
// The logger wants these two bytes after the channel bits, unchanged.
constexpr quint8 kChannelTail1 = 0x12;
constexpr quint8 kChannelTail2 = 0x5B;

// The fallback covers only text that is empty or doesn't read as a number; a typed 0 is passed on
// as 0.
qint64 number(const QString& text, qint64 fallback) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

QByteArray timeValue(const QDateTime& moment) {
    return int32ToBytes(qint32(secondsSince2000(moment))) + '\0';
}

// A threshold text as its float carries it: 0 when it does not read as a number.
struct Threshold {
    bool reads = false; // the text reads as a number
    bool fits = true;   // and a single-precision float holds it
    float value = 0.0f;
};

Threshold readThreshold(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) return {};
    if (!frame_range::fitsFloat(value)) return {true, false, 0.0f};
    return {true, true, float(value)};
}

QByteArray u16(qint64 value) {
    return uint16ToBytes(quint16(value & 0xFFFF));
}

} // namespace

QByteArray utf8Cut(const QString& text, qsizetype maxBytes) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes) return bytes;
    // bytes.at(maxBytes) exists because the text is longer than that. Cutting "aé" (3 bytes) to 2
    // lands on the second byte of é, so end steps back to 1 and only "a" is kept.
    qsizetype end = maxBytes;
    // Back off over continuation bytes (10xxxxxx) to the start of the character that did not fit.
    while (end > 0 && (quint8(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

TaskField intervalField(int workMode) {
    return workMode == kBurstMode ? TaskField::PauseSeconds : TaskField::IntervalRecordInterval;
}

QByteArray interval(RecordingTask& task) {
    // An empty interval is filled in on the task itself, so the field and the frame agree on 600.
    // This happens in burst mode too, where the frame carries the pause seconds instead, or 3000
    // when they don't read.
    if (task.interval.recordInterval.isEmpty()) task.interval.recordInterval = QStringLiteral("600");
    const qint64 seconds =
        number(*taskFieldText(task, intervalField(task.workMode)), task.workMode == kBurstMode ? 3000 : 600);
    return command::writeParam(LoggerParam::Interval, int32ToBytes(qint32(seconds)));
}

TimingFields timingFields(int workMode) {
    switch (workMode) {
    case kAverageMode:
        // The average group has no event interval, so that slot repeats the record interval.
        return {TaskField::AverageRecordInterval, TaskField::AverageRecordInterval, TaskField::AverageCount};
    case kEventMode:
        return {TaskField::EventEventInterval, TaskField::EventRecordInterval, TaskField::EventAverageCount};
    case kBurstMode:
        return {TaskField::BurstSeconds, TaskField::ThresholdRecordInterval,
                TaskField::ThresholdAverageCount};
    default:
        return {TaskField::ThresholdEventInterval, TaskField::ThresholdRecordInterval,
                TaskField::ThresholdAverageCount};
    }
}

QByteArray timing(const RecordingTask& task) {
    const TimingFields fields = timingFields(task.workMode);
    const auto value = [&](TaskField field, qint64 fallback) {
        return number(*taskFieldText(task, field), fallback);
    };
    QByteArray values = u16(value(fields.eventInterval, 600)) + u16(value(fields.recordInterval, 600));
    // The count has one byte: a value above 255 keeps its low 8 bits, so 300 would go out as 44.
    values.append(char(quint8(value(fields.averageCount, 60) & 0xFF)));
    return command::writeParam(LoggerParam::Timing, values);
}

QByteArray workMode(const RecordingTask& task) {
    const int mode = task.workMode;
    quint8 code = 0;
    if (mode == kContinuousMode) {
        const int rate = task.continuous.sampleRate;
        // List indices 0 to 2 become 1 to 3; index 3 and a missing choice both give 4.
        code = rate >= 0 && rate < 3 ? quint8(rate + 1) : kFastestRateCode;
    } else if (mode == kBurstMode) {
        code = quint8(task.burst.sampleRate + 1);
    } else {
        const int channel = mode == kEventMode ? task.event.eventChannel : task.threshold.eventChannel;
        code = channel == kTemperatureChannel ? kTemperatureCode : kPressureCode;
    }
    const quint8 modeCode = mode >= 0 && mode < RecordingTask::kModeCount ? RecordingTask::modeCode(mode) : 0;
    QByteArray values(1, '\0');
    values.append(char(modeCode));
    values.append(char(code));
    return command::writeParam(LoggerParam::WorkMode, values);
}

std::optional<float> var1Value(const RecordingTask& task) {
    const Threshold own = readThreshold(task.event.var1);
    float value = own.value;
    bool fits = own.fits;
    if (task.event.eventChannel != kTemperatureChannel) value /= kPressureThresholdScale;
    if (task.workMode != kEventMode) {
        // The threshold modes' own value wins when it reads; either way it is scaled once more
        // for that group's channel, as the logger's firmware has always been sent.
        const Threshold group = readThreshold(task.threshold.var1);
        // fits follows the text that supplies the value, so an event text too large for a float no
        // longer matters once the group's own text reads.
        if (group.reads) {
            value = group.value;
            fits = group.fits;
        }
        // With both channels on pressure, a group text of 200 gives 2. If the group's text doesn't
        // read, an event text of 50 is already 0.5 from the first division and becomes 0.005 here.
        if (task.threshold.eventChannel != kTemperatureChannel) value /= kPressureThresholdScale;
    }
    if (!fits) return std::nullopt;
    return value;
}

std::optional<float> var2Value(const RecordingTask& task) {
    const Threshold own = readThreshold(task.event.var2);
    if (!own.fits) return std::nullopt;
    return task.event.eventChannel != kTemperatureChannel ? own.value / kPressureThresholdScale : own.value;
}

// A threshold too large for a float is sent as 0, so a caller that wants to refuse it has to ask
// var1Value before building the frame.
QByteArray var1(const RecordingTask& task) {
    return command::writeVar(FloatSlot::Var1, var1Value(task).value_or(0.0f));
}

QByteArray var2(const RecordingTask& task) {
    return command::writeVar(FloatSlot::Var2, var2Value(task).value_or(0.0f));
}

QByteArray circularMemory(const RecordingTask& task) {
    return command::writeParam(LoggerParam::WorkState, QByteArray(1, task.circularMemory ? '\1' : '\0'));
}

QByteArray channels(const RecordingTask& task) {
    quint8 bits = 0;
    if (task.channels.pressure) bits |= kPressureBit;
    if (task.channels.conductivity) bits |= kConductivityBit;
    if (task.channels.salinity) bits |= kSalinityBit;
    if (task.channels.temperature) bits |= kTemperatureBit;
    // Pressure and temperature together give 0x02 | 0x10 = 0x12, and the values become 00 12 00 12
    // 5B.
    QByteArray values(1, '\0');
    for (quint8 b : {bits, quint8(0), kChannelTail1, kChannelTail2})
        values.append(char(b));
    return command::writeParam(LoggerParam::Channels, values);
}

QDateTime startDateTime(const RecordingTask& task) {
    return QDateTime(task.startDate, task.startTime);
}

QDateTime stopDateTime(const RecordingTask& task) {
    return QDateTime(task.stopDate, task.stopTime);
}

QByteArray startMoment(const RecordingTask& task, const QDateTime& now) {
    // Starting now ignores the pickers and takes a moment 5 s after now, which still lies ahead
    // when the frame is built.
    const QDateTime start = task.startNow ? now.addSecs(kStartNowDelayS) : startDateTime(task);
    return command::writeParam(LoggerParam::StartTime, timeValue(start));
}

// With no stop enabled the parameter is written with an empty value, whatever the pickers hold.
QByteArray stopMoment(const RecordingTask& task) {
    return command::writeParam(LoggerParam::StopTime,
                               task.stopEnabled ? timeValue(stopDateTime(task)) : QByteArray());
}

} // namespace pelago::task_frames
