/*
 * Turns a recording task into a fixed-size binary record and back, and keeps such records as
 * files. encode fills a zeroed buffer at the offsets below and adds the CRC last; write names the
 * file after the writing time and hands the bytes to writeFileAtomically. load reads a record, and
 * decode checks its length, mark and CRC before touching the task, so a refused one changes
 * nothing. Modes share slots: putModeSlots stores only what the chosen mode uses, and decode
 * copies each shared value into the groups that have such a field.
 */
#include "task_file.h"

#include "task_frames.h"

#include "common/atomic_file.h"
#include "common/byte_codec.h"
#include "common/crc16.h"
#include "common/logger_time.h"
#include "common/text_codec.h"

#include <QDir>
#include <QFile>

namespace pelago::task_file {

namespace {

constexpr quint8 kFormatMark = 18;
// encode and decode share these offsets, so moving one misreads files already written. The gaps
// between them, such as 224 to 299, stay zero.
constexpr qsizetype kNameAt = 1;
constexpr qsizetype kNameBytes = 200;
constexpr qsizetype kWrittenAt = 201;
constexpr qsizetype kStartDateAt = 205;
constexpr qsizetype kStartTimeAt = 209;
constexpr qsizetype kStopDateAt = 213;
constexpr qsizetype kStopTimeAt = 217;
constexpr qsizetype kStartNowAt = 221;
constexpr qsizetype kModeAt = 222;
constexpr qsizetype kStopEnabledAt = 223;
constexpr qsizetype kRecordIntervalAt = 300;
constexpr qsizetype kCountAt = 304;
constexpr qsizetype kEventIntervalAt = 308;
constexpr qsizetype kVar1At = 312;
constexpr qsizetype kVar2At = 316;
constexpr qsizetype kBurstAt = 320;
constexpr qsizetype kPauseAt = 324;
constexpr qsizetype kChannelAt = 328;
constexpr qsizetype kRateAt = 329;
constexpr qsizetype kSerialAt = 400;
constexpr qsizetype kSerialBytes = 100;
constexpr qsizetype kPressureAt = 500;
constexpr qsizetype kTemperatureAt = 501;
constexpr qsizetype kCircularAt = 502;
constexpr qsizetype kSyncClockAt = 503;
constexpr qsizetype kCrcAt = 505;
// The least length decode accepts: 505 bytes of data and the two CRC bytes. The rest up to kBytes
// is zero padding that the CRC doesn't cover.
constexpr qsizetype kCheckedBytes = kCrcAt + 2;
// Mode, channel and rate bytes hold their list index plus this.
constexpr int kIndexBase = 10;
constexpr int kRateCount = 4;
constexpr int kChannelCount = 2;

// Work-mode list indices with slots of their own.
enum Mode { Interval, Average, Event, Threshold, ThresholdAverage, ThresholdRecord, Continuous, Burst };

// Text that is empty, not a number or beyond 32 bits is stored as 0.
qint32 number(const QString& text) {
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

float floatNumber(const QString& text) {
    bool ok = false;
    const float value = text.trimmed().toFloat(&ok);
    return ok ? value : 0.0f;
}

void put(QByteArray& record, qsizetype at, const QByteArray& bytes) {
    record.replace(at, bytes.size(), bytes);
}

void putFlag(QByteArray& record, qsizetype at, bool on) {
    record[at] = on ? '\1' : '\0';
}

// A missing date becomes 1 January 2000 and a missing time becomes midnight, each on its own, so
// one unset half doesn't lose the other.
qint32 timeOf(const QDate& date, const QTime& time) {
    const QDateTime moment(date.isValid() ? date : QDate(2000, 1, 1), time.isValid() ? time : QTime(0, 0));
    return qint32(secondsSince2000(moment));
}

QDateTime timeAt(const QByteArray& record, qsizetype at) {
    return loggerTimeToDateTime(quint32(readInt32BE(record, at)));
}

// A byte of 12 is index 2; the 0 of an unused slot becomes -10 and reads as no choice, as does an
// index past the end of the list.
int indexAt(const QByteArray& record, qsizetype at, int count) {
    const int index = quint8(record.at(at)) - kIndexBase;
    return index >= 0 && index < count ? index : RecordingTask::kNoChoice;
}

// The slots that depend on the work mode; unused ones stay zero.
void putModeSlots(QByteArray& record, const RecordingTask& task) {
    qint32 recordInterval = 0, count = 0, eventInterval = 0, burst = 0, pause = 0;
    float var1 = 0, var2 = 0;
    int channel = -kIndexBase; // gives 0
    int rate = -kIndexBase;
    const auto& t = task.threshold;
    // The cases are compared with the list index in workMode, so the order of the Mode enum has to
    // follow that list.
    switch (task.workMode) {
    case Interval:
        recordInterval = number(task.interval.recordInterval);
        break;
    case Average:
        recordInterval = number(task.average.recordInterval);
        count = number(task.average.averageCount);
        break;
    case Event:
        recordInterval = number(task.event.recordInterval);
        count = number(task.event.averageCount);
        eventInterval = number(task.event.eventInterval);
        var1 = floatNumber(task.event.var1);
        var2 = floatNumber(task.event.var2);
        channel = task.event.eventChannel;
        break;
    // This mode stores no record interval or count, so both slots stay 0 whatever the group's
    // fields hold.
    case Threshold:
        eventInterval = number(t.eventInterval);
        var1 = floatNumber(t.var1);
        channel = t.eventChannel;
        break;
    case ThresholdAverage:
    case ThresholdRecord:
        recordInterval = number(t.recordInterval);
        count = number(t.averageCount);
        eventInterval = number(t.eventInterval);
        var1 = floatNumber(t.var1);
        channel = t.eventChannel;
        break;
    case Continuous:
        rate = std::max(0, task.continuous.sampleRate); // 2 Hz when none is chosen
        break;
    case Burst:
        burst = number(task.burst.burstSeconds);
        pause = number(task.burst.pauseSeconds);
        rate = task.burst.sampleRate;
        break;
    default:
        break;
    }
    put(record, kRecordIntervalAt, int32ToBytes(recordInterval));
    put(record, kCountAt, int32ToBytes(count));
    put(record, kEventIntervalAt, int32ToBytes(eventInterval));
    put(record, kVar1At, floatToBytes(var1));
    put(record, kVar2At, floatToBytes(var2));
    put(record, kBurstAt, int32ToBytes(burst));
    put(record, kPauseAt, int32ToBytes(pause));
    record[kChannelAt] = char(quint8(channel + kIndexBase));
    record[kRateAt] = char(quint8(rate + kIndexBase));
}

} // namespace

QByteArray encode(const RecordingTask& task, const QDateTime& writtenAt, const QString& serialText) {
    QByteArray record(kBytes, '\0');
    record[0] = char(kFormatMark);
    // utf8Cut ends the name on a whole character. A name of exactly 200 bytes leaves no closing
    // zero, which storedName doesn't need.
    put(record, kNameAt, task_frames::utf8Cut(task.taskName, kNameBytes));
    put(record, kWrittenAt, int32ToBytes(qint32(secondsSince2000(writtenAt))));
    // The date and time pickers each hold a full date-time: both carry the task's moment.
    put(record, kStartDateAt, int32ToBytes(timeOf(task.startDate, task.startTime)));
    put(record, kStartTimeAt, int32ToBytes(timeOf(task.startDate, task.startTime)));
    put(record, kStopDateAt, int32ToBytes(timeOf(task.stopDate, task.stopTime)));
    put(record, kStopTimeAt, int32ToBytes(timeOf(task.stopDate, task.stopTime)));
    putFlag(record, kStartNowAt, task.startNow);
    record[kModeAt] = char(task.workMode >= 0 ? quint8(task.workMode + kIndexBase) : 0);
    putFlag(record, kStopEnabledAt, task.stopEnabled);
    putModeSlots(record, task);
    put(record, kSerialAt, task_frames::utf8Cut(serialText, kSerialBytes));
    putFlag(record, kPressureAt, task.channels.pressure);
    putFlag(record, kTemperatureAt, task.channels.temperature);
    putFlag(record, kCircularAt, task.circularMemory);
    putFlag(record, kSyncClockAt, task.syncClock);
    // Has to follow the last change below offset 505, or the sum no longer matches the data.
    const quint16 crc = crc16(record.left(kCrcAt));
    // Low byte first: decode runs crc16 over the data and these two bytes in one go and expects 0,
    // which depends on this order.
    record[kCrcAt] = char(crc & 0xFF);
    record[kCrcAt + 1] = char(crc >> 8);
    return record;
}

QString storedName(const QByteArray& record) {
    QByteArray name = record.mid(kNameAt, kNameBytes);
    name.replace('\0', QByteArray());
    return decodeText(name);
}

bool decode(const QByteArray& record, RecordingTask& task) {
    if (record.size() < kCheckedBytes || quint8(record.at(0)) != kFormatMark ||
        crc16(record.left(kCheckedBytes)) != 0)
        return false;

    task.taskName = storedName(record).left(RecordingTask::kTaskNameMaxLength);
    // Each slot holds a full moment; the date is taken from one and the time from the other.
    task.startDate = timeAt(record, kStartDateAt).date();
    task.startTime = timeAt(record, kStartTimeAt).time();
    task.stopDate = timeAt(record, kStopDateAt).date();
    task.stopTime = timeAt(record, kStopTimeAt).time();
    task.startNow = record.at(kStartNowAt) == 1;
    task.workMode = indexAt(record, kModeAt, RecordingTask::kModeCount);
    task.stopEnabled = record.at(kStopEnabledAt) == 1;

    // The shared slot doesn't tell which group it came from, so the groups are filled alike; a
    // value the saved mode didn't store comes back as "0".
    const QString recordInterval = QString::number(readInt32BE(record, kRecordIntervalAt));
    task.interval.recordInterval = recordInterval;
    task.average.recordInterval = recordInterval;
    task.event.recordInterval = recordInterval;
    task.threshold.recordInterval = recordInterval;
    const QString count = QString::number(readInt32BE(record, kCountAt));
    task.average.averageCount = count;
    task.event.averageCount = count;
    task.threshold.averageCount = count;
    const QString eventInterval = QString::number(readInt32BE(record, kEventIntervalAt));
    task.event.eventInterval = eventInterval;
    task.threshold.eventInterval = eventInterval;
    // Fifteen digits show the float as a double has it: 0.1 kept in single precision comes back as
    // 0.100000001490116, while 0.5 stays 0.5.
    const QString var1 = QString::number(double(readFloat32BE(record, kVar1At)), 'g', 15);
    task.event.var1 = var1;
    task.threshold.var1 = var1;
    task.event.var2 = QString::number(double(readFloat32BE(record, kVar2At)), 'g', 15);
    task.burst.burstSeconds = QString::number(readInt32BE(record, kBurstAt));
    task.burst.pauseSeconds = QString::number(readInt32BE(record, kPauseAt));

    const int channel = indexAt(record, kChannelAt, kChannelCount);
    task.event.eventChannel = channel;
    task.threshold.eventChannel = channel;
    const int rate = indexAt(record, kRateAt, kRateCount);
    // The continuous group ends up with a rate in any case, index 0 when the slot holds none; the
    // burst group keeps the missing choice.
    task.continuous.sampleRate = std::max(0, rate);
    task.burst.sampleRate = rate;

    // Only these two channel boxes have slots; the task's conductivity and salinity boxes stay as
    // they were.
    task.channels.pressure = record.at(kPressureAt) == 1;
    task.channels.temperature = record.at(kTemperatureAt) == 1;
    task.circularMemory = record.at(kCircularAt) == 1;
    task.syncClock = record.at(kSyncClockAt) == 1;
    return true;
}

QString write(const QString& folder, const RecordingTask& task, const QDateTime& writtenAt,
              const QString& serialText) {
    if (!QDir().mkpath(folder)) return {};
    const QString stem = QDir(folder).filePath(writtenAt.toString(QStringLiteral("yyyyMMddHHmmss")));
    QString path = stem + QLatin1StringView(kSuffix);
    for (int n = 2; QFile::exists(path); ++n)
        path = stem + u'_' + QString::number(n) + QLatin1StringView(kSuffix);
    return writeFileAtomically(path, encode(task, writtenAt, serialText)) ? path : QString();
}

bool load(const QString& path, RecordingTask& task) {
    QFile file(path);
    // Reads one record at most, so anything after the first 760 bytes is ignored, and a file
    // shorter than kCheckedBytes fails in decode.
    if (!file.open(QIODevice::ReadOnly) || !decode(file.read(kBytes), task)) return false;
    // Listeners are told only once the whole record is on the task, so they don't see it half
    // loaded.
    task.notifyChanged();
    task.notifyWorkModeReadBack();
    return true;
}

} // namespace pelago::task_file
