/*
 * Works out how long a logger's memory and battery last with a recording task, and words both
 * results. estimateTask gets the seconds between records and the samples behind each from paceOf,
 * sizes a record with recordBytes, turns the memory size into a number of records and so into
 * seconds, and passes the samples per hour to batteryHours. Input that can't be used yet gives a
 * default TaskEstimate, whose outcome is Unchanged; a task without channels gives Cleared. Nothing
 * is kept between calls.
 */
#include "task_estimate.h"

#include "duration_text.h"
#include "task_message.h"

#include "lang/language_table.h"
#include "link/instrument_state.h"
#include "link/recording_task.h"
#include "shell/build_profile.h"

#include <cmath>
#include <optional>

namespace pelago {

namespace {

constexpr qint64 kMinimumMemory = 4096;
constexpr qint64 kPagedMemoryThreshold = 1048576; // above it the memory is written in 4096-byte pages
constexpr qint64 kPageSize = 4096;
constexpr qint64 kPageDataBytes = 4088; // a page's 8-byte header leaves this for records
constexpr qint64 kBlockSize = 64;
constexpr qint64 kBlockDataBytes = 60;
constexpr double kTimeJumpSeconds = 15;
constexpr int kTimeJumpBytes = 4;
constexpr double kBatterySampleHours = 9000000;
constexpr double kSalinityBatterySampleHours = 1500000;
constexpr double kLargeBatterySampleHours = 18000000;
constexpr int kLargeBatterySensorConfig = 21;
constexpr int kSixthBatterySensorConfig = 19;
constexpr int kDefaultAverageCount = 60;
constexpr int kSampleRatesHz[] = {2, 4, 8, 16};

struct Pace {
    double secondsPerRecord = 0;
    qint64 samplesPerRecord = 1;
};

std::optional<qint64> readNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// An index outside the four rates, such as no choice, gives 0, which callers must test before
// dividing; both then fall back on one record a second.
double rateHz(int rateIndex) {
    return rateIndex >= 0 && rateIndex < 4 ? kSampleRatesHz[rateIndex] : 0;
}

std::optional<Pace> averagedPace(const QString& recordInterval, const QString& averageCount) {
    const std::optional<qint64> interval = readNumber(recordInterval);
    if (!interval) return std::nullopt;
    // An empty or unreadable count stands for 60 samples, but a written 0 is kept and later leaves
    // the battery time unknown.
    const qint64 count = readNumber(averageCount).value_or(kDefaultAverageCount);
    // A record can't come sooner than its samples, counted at one a second: an interval of 10 with
    // a count of 60 gives a record every 60 s.
    return Pace{double(qMax(*interval, count)), count};
}

std::optional<Pace> paceOf(const RecordingTask& task) {
    switch (task.workMode) {
    case 0: {
        const std::optional<qint64> interval = readNumber(task.interval.recordInterval);
        if (!interval) return std::nullopt;
        return Pace{double(*interval), 1};
    }
    case 1:
        return averagedPace(task.average.recordInterval, task.average.averageCount);
    case 2:
        return averagedPace(task.event.recordInterval, task.event.averageCount);
    case 3:
    case 4:
    case 5:
        return averagedPace(task.threshold.recordInterval, task.threshold.averageCount);
    case 6: {
        const double f = rateHz(task.continuous.sampleRate);
        return Pace{f > 0 ? 1 / f : 1, 1};
    }
    case 7: {
        const RecordingTask::BurstGroup& g = task.burst;
        if (g.burstSeconds.isEmpty() || g.pauseSeconds.isEmpty()) return std::nullopt;
        const std::optional<qint64> burst = readNumber(g.burstSeconds);
        const std::optional<qint64> pause = readNumber(g.pauseSeconds);
        // One burst in every (pause + burst) seconds.
        const double e = burst && pause && *burst != 0 ? double(*pause) / double(*burst) + 1 : 1;
        const double f = rateHz(g.sampleRate);
        // With 512 s of burst, 1288 s of pause and 2 Hz, e is 1800 / 512 = 3.515625 and a record
        // falls every 1.7578 s on average, which is 1024 records in 1800 s.
        return Pace{f > 0 ? e / f : 1, 1};
    }
    default:
        return std::nullopt;
    }
}

QString unitWord(const LanguageTable& language, const char* key) {
    return language.text(QStringLiteral("BIT"), QString::fromLatin1(key));
}

} // namespace

EstimateLogger estimateLoggerOf(const InstrumentState& instrument) {
    return {instrument.memoryText(), instrument.sensorConfig()};
}

int recordBytes(const RecordingTask& task) {
    const RecordingTask::Channels& ch = task.channels;
    return 4 * (int(ch.pressure) + int(ch.temperature) + int(ch.conductivity) + int(ch.salinity));
}

qint64 batteryHours(const RecordingTask& task, double samplesPerHour, int sensorConfig,
                    const BuildProfile& profile) {
    if (samplesPerHour <= 0) return 0;
    double capacity = task.channels.salinity ? kSalinityBatterySampleHours : kBatterySampleHours;
    if (profile.hasLargeBatteryRule && sensorConfig == kLargeBatterySensorConfig)
        capacity = kLargeBatterySampleHours;
    // Whole samples an hour as the logger counts them; only below one does the fraction count.
    const double perHour = samplesPerHour >= 1 ? std::floor(samplesPerHour) : samplesPerHour;
    // The fraction of an hour is dropped before the factors below: 360 samples an hour give
    // 9000000 / 360 = 25000 hours, which sensor code 19 then cuts to 4166.
    qint64 hours = qint64(capacity / perHour);
    if (sensorConfig == kSixthBatterySensorConfig) hours /= 6;
    if (task.workMode == 6 || task.workMode == 7) hours *= 4;
    return hours;
}

QString recordingLineFor(qint64 recordingSeconds, const LanguageTable& language) {
    return taskMessage(language, QStringLiteral("info_can_use_time")).text + QLatin1Char(' ') +
           durationText(recordingSeconds, language);
}

QString batteryLineFor(qint64 batteryHours, const LanguageTable& language) {
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(taskMessage(language, QStringLiteral("info_bat_time")).text)
        .arg(batteryHours / 24)
        .arg(unitWord(language, "day"))
        .arg(batteryHours % 24)
        .arg(unitWord(language, "hour"));
}

TaskEstimate estimateTask(const RecordingTask& task, const EstimateLogger& logger,
                          const BuildProfile& profile, const LanguageTable& language) {
    int bytes = recordBytes(task);
    // Tested first, so that unticking the last channel empties the lines even while an interval is
    // blank; it also keeps a zero out of the divisions by bytes below.
    if (bytes == 0) return TaskEstimate::cleared();
    const std::optional<Pace> pace = paceOf(task);
    if (!pace || logger.memoryText.size() <= 3) return {};
    const qint64 memory = readNumber(logger.memoryText).value_or(0);
    const double x = pace->secondsPerRecord;
    if (memory < kMinimumMemory || !(x > 0)) return {};

    // Records further apart than 15 s carry a time-jump word.
    if (x > kTimeJumpSeconds) bytes += kTimeJumpBytes;
    // The divisions round down, so partly filled pages, blocks and records don't count. With
    // 8-byte records, 1048576 bytes hold 7 * 16384 = 114688 by blocks (the limit itself is not
    // paged), and 8388608 bytes hold 511 * 2048 = 1046528 by pages.
    const qint64 records = memory > kPagedMemoryThreshold ? (kPageDataBytes / bytes) * (memory / kPageSize)
                                                          : (kBlockDataBytes / bytes) * (memory / kBlockSize);
    const qint64 seconds = qint64(x * double(records));
    if (seconds <= 0) return {};

    TaskEstimate estimate;
    estimate.outcome = TaskEstimate::Outcome::Computed;
    estimate.recordingSeconds = seconds;
    estimate.recordingLine = recordingLineFor(seconds, language);
    const double samplesPerHour = double(pace->samplesPerRecord) * 3600.0 / x;
    // An averaging count of 0 ends here, with the recording line filled in and batteryKnown still
    // false.
    if (!(samplesPerHour > 0)) return estimate;
    estimate.batteryKnown = true;
    estimate.batteryHours = batteryHours(task, samplesPerHour, logger.sensorConfig, profile);
    estimate.batteryLine = batteryLineFor(estimate.batteryHours, language);
    return estimate;
}

} // namespace pelago
