/*
 * Translates the fields of a recording task into the parameter frames sent to the logger. Each
 * builder picks the texts that belong to the current work mode, turns them into numbers with a
 * fallback, packs them into bytes and hands these to the command helpers for framing. Values are
 * narrowed to the width of their slot without a range check, so the task should have passed
 * validation first. The builders read only the task, except interval, which may fill in a default.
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
// Continuous sampling also sends this when its rate index is outside 0 to 2.
constexpr quint8 kFastestRateCode = 4;
constexpr int kStartNowDelayS = 5;

// Pressure and temperature have the same values here as their channel codes above: 2 and 16.
constexpr quint8 kPressureBit = 0x02;
constexpr quint8 kConductivityBit = 0x04;
constexpr quint8 kSalinityBit = 0x08;
constexpr quint8 kTemperatureBit = 0x10;
// The logger wants these two bytes after the channel bits, unchanged.
constexpr quint8 kChannelTail1 = 0x12;
constexpr quint8 kChannelTail2 = 0x5B;

qint64 number(const QString& text, qint64 fallback) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

// Five bytes: the seconds since 2000 in four, then a zero.
QByteArray timeValue(const QDateTime& moment) {
    return int32ToBytes(qint32(secondsSince2000(moment))) + '\0';
}

// Keeps the low 16 bits, so 65530 passes unchanged but 65536 would become 0.
QByteArray u16(qint64 value) {
    return uint16ToBytes(quint16(value & 0xFFFF));
}

} // namespace

// With "aé" and a limit of 2, the bytes are 61 C3 A9. Byte 2 is a continuation byte, so the cut
// moves back to 1 and leaves "a" rather than half a character.
QByteArray utf8Cut(const QString& text, qsizetype maxBytes) {
    QByteArray bytes = text.toUtf8();
    // Past this line the text is longer than maxBytes, so reading the byte at that index is within
    // bounds.
    if (bytes.size() <= maxBytes) return bytes;
    qsizetype end = maxBytes;
    // Back off over continuation bytes (10xxxxxx) to the start of the character that did not fit.
    while (end > 0 && (quint8(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

QByteArray interval(RecordingTask& task) {
    // Runs in every mode, burst included, and changes the task without announcing it.
    if (task.interval.recordInterval.isEmpty()) task.interval.recordInterval = QStringLiteral("600");
    // Modes other than burst send the interval group's value, even when they have a record
    // interval of their own; that one travels in timing.
    const qint64 seconds = task.workMode == kBurstMode ? number(task.burst.pauseSeconds, 3000)
                                                       : number(task.interval.recordInterval, 600);
    return command::writeParam(LoggerParam::Interval, int32ToBytes(qint32(seconds)));
}

QByteArray timing(const RecordingTask& task) {
    const int mode = task.workMode;
    // Average mode has no event interval and sends its record interval in both places: 60 s with a
    // count of 10 goes out as 60, 60, 10. Burst puts its burst seconds here. Modes without a
    // branch of their own use the threshold group.
    const QString& eventText = mode == kAverageMode ? task.average.recordInterval
                               : mode == kEventMode ? task.event.eventInterval
                               : mode == kBurstMode ? task.burst.burstSeconds
                                                    : task.threshold.eventInterval;
    const QString& recordText = mode == kAverageMode ? task.average.recordInterval
                                : mode == kEventMode ? task.event.recordInterval
                                                     : task.threshold.recordInterval;
    const QString& countText = mode == kAverageMode ? task.average.averageCount
                               : mode == kEventMode ? task.event.averageCount
                                                    : task.threshold.averageCount;
    QByteArray values = u16(number(eventText, 600)) + u16(number(recordText, 600));
    // The count has a single byte; validation keeps it at 250 or less.
    values.append(char(quint8(number(countText, 60) & 0xFF)));
    return command::writeParam(LoggerParam::Timing, values);
}

QByteArray workMode(const RecordingTask& task) {
    const int mode = task.workMode;
    quint8 code = 0;
    if (mode == kContinuousMode) {
        const int rate = task.continuous.sampleRate;
        // Rate indices 0 to 2 give codes 1 to 3; index 3 and a missing choice give 4.
        code = rate >= 0 && rate < 3 ? quint8(rate + 1) : kFastestRateCode;
    } else if (mode == kBurstMode) {
        // Burst has no fallback rate, so a rate must have been chosen; validateTask refuses the
        // task otherwise.
        code = quint8(task.burst.sampleRate + 1);
    } else {
        const int channel = mode == kEventMode ? task.event.eventChannel : task.threshold.eventChannel;
        // Anything but temperature counts as pressure, including no choice and modes that use no
        // event channel.
        code = channel == kTemperatureChannel ? kTemperatureCode : kPressureCode;
    }
    // The range test keeps a missing mode from reaching modeCode.
    const quint8 modeCode = mode >= 0 && mode < RecordingTask::kModeCount ? RecordingTask::modeCode(mode) : 0;
    QByteArray values(1, '\0');
    values.append(char(modeCode));
    values.append(char(code));
    return command::writeParam(LoggerParam::WorkMode, values);
}

QByteArray var1(const RecordingTask& task) {
    bool ok = false;
    float value = task.event.var1.trimmed().toFloat(&ok);
    if (!ok) value = 0.0f;
    // A pressure of 250 is sent as 2.5; temperatures go out unscaled.
    if (task.event.eventChannel != kTemperatureChannel) value /= kPressureThresholdScale;
    if (task.workMode != kEventMode) {
        // The threshold modes' own value wins when it reads; either way it is scaled once more
        // for that group's channel, as the logger's firmware has always been sent.
        const float threshold = task.threshold.var1.trimmed().toFloat(&ok);
        // Replaces the event value, already divided above, with the unscaled threshold, so 250 on
        // a pressure channel is divided once and goes out as 2.5.
        if (ok) value = threshold;
        if (task.threshold.eventChannel != kTemperatureChannel) value /= kPressureThresholdScale;
    }
    return command::writeVar(FloatSlot::Var1, value);
}

// Only the event group has a second threshold, so its channel decides the scale in every mode.
QByteArray var2(const RecordingTask& task) {
    bool ok = false;
    float value = task.event.var2.trimmed().toFloat(&ok);
    if (!ok) value = 0.0f;
    if (task.event.eventChannel != kTemperatureChannel) value /= kPressureThresholdScale;
    return command::writeVar(FloatSlot::Var2, value);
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
    QByteArray values(1, '\0');
    // With the leading zero the value has five bytes; pressure and temperature together make the
    // bits 0x12.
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
    // The pickers are ignored for an immediate start: at 12:00:00 the frame carries 12:00:05.
    const QDateTime start = task.startNow ? now.addSecs(kStartNowDelayS) : startDateTime(task);
    return command::writeParam(LoggerParam::StartTime, timeValue(start));
}

QByteArray stopMoment(const RecordingTask& task) {
    // Without a stop, writeParam gets an empty value instead of a moment.
    return command::writeParam(LoggerParam::StopTime,
                               task.stopEnabled ? timeValue(stopDateTime(task)) : QByteArray());
}

} // namespace pelago::task_frames
