/*
 * Decides whether a recording task may be written to the logger and, if so, settles its start and
 * stop moments. validateTask goes from memory and mode conflicts through connection, channels and
 * times to the fields of the chosen mode, and returns at the first failure, so the order of the
 * checks decides which message the user sees. Checker turns a field and a message key into that
 * failure. The task is not read-only here: checkModeParameters writes defaults into empty fields,
 * and checkTaskWireRanges then sees the filled values.
 */
#include "task_validation.h"

#include "link/recording_task.h"
#include "task_wire_check.h"

namespace pelago {

namespace {

// Compared with a strict greater-than, so a share of exactly 92.0 still passes.
constexpr double kMemoryFullPercent = 92.0;
// Inclusive bound: a last page of 4095 counts as small memory, 4096 already as medium.
constexpr int kSmallMemoryLastPage = 4095;
constexpr int kMediumMemoryLastPage = 8191;
// Exclusive, unlike kBurstSecondsMax: the checks refuse from this value on, so 65530 is the
// longest interval accepted. kCountLimit works the same way and lets 250 through.
constexpr qint64 kIntervalLimit = 65531;
constexpr qint64 kCountLimit = 251;
constexpr qint64 kBurstSecondsMax = 65530;
constexpr int kRate8Hz = 2;
constexpr int kRate16Hz = 3;

class Checker {
  public:
    Checker(const LanguageTable& language) : language_(language) {}

    TaskCheckResult fail(TaskField field, const QString& key, TaskMessageKind kind,
                         const QString& section = QString::fromLatin1(kTaskMessageSection)) const {
        TaskCheckResult result;
        result.field = field;
        result.kind = kind;
        // Without a key the message stays default-built and its isEmpty() is true, which the
        // silent failure of the burst mode relies on.
        if (!key.isEmpty()) result.message = taskMessage(language_, key, section);
        return result;
    }
    TaskCheckResult status(TaskField field, const char* key) const {
        return fail(field, QString::fromLatin1(key), TaskMessageKind::Status);
    }

  private:
    const LanguageTable& language_;
};

bool isEmpty(const QString& text) {
    return text.isEmpty();
}
qint64 number(const QString& text) {
    return taskFieldNumber(text, 0);
}

// Writes into the task itself, so the default stays there even if a later check fails.
void fillEmpty(QString& text, const char* value) {
    if (text.isEmpty()) text = QString::fromLatin1(value);
}

// Large sampling rates need a large memory: the logger cannot keep up writing small flash parts.
bool exceedsMemory(const RecordingTask& task, int lastPage) {
    const bool continuous = task.workMode == 6;
    const bool burst = task.workMode == 7;
    // Modes other than 6 and 7 get -1, which matches neither rate constant, so they pass whatever
    // the memory size.
    const int rate = continuous ? task.continuous.sampleRate : burst ? task.burst.sampleRate : -1;
    // On small memory burst is refused at any rate, continuous only at 16 Hz by this line; the
    // next test also covers small memory and adds the 8 Hz case.
    if (lastPage <= kSmallMemoryLastPage && ((continuous && rate == kRate16Hz) || burst)) return true;
    if (lastPage <= kMediumMemoryLastPage && (continuous || burst)) {
        if (rate == kRate16Hz) return true;
        // At 8 Hz the conductivity channel tips the balance: with a last page of 8191, rate 2
        // passes without it and is refused with it.
        if (rate == kRate8Hz && task.channels.conductivity) return true;
    }
    return false;
}

std::optional<TaskCheckResult> checkModeParameters(RecordingTask& task, const Checker& c) {
    switch (task.workMode) {
    case 0:
        if (isEmpty(task.interval.recordInterval))
            return c.status(TaskField::IntervalRecordInterval, "info_error_sample");
        break;
    case 1: {
        auto& g = task.average;
        // Filled before the limit is tested, so an empty count passes as 1 instead of being
        // reported.
        fillEmpty(g.averageCount, "1");
        if (number(g.averageCount) >= kCountLimit)
            return c.status(TaskField::AverageCount, "info_error_aver_times");
        if (isEmpty(g.recordInterval))
            return c.status(TaskField::AverageRecordInterval, "info_erro_interval");
        if (number(g.recordInterval) >= kIntervalLimit)
            return c.status(TaskField::AverageRecordInterval, "info_erro_int_time");
        break;
    }
    case 2: {
        auto& g = task.event;
        // Missing entries are reported before values that are too large: with an event interval of
        // 70000 and no record interval, the user is first told about the record interval. The
        // count is filled once these tests pass, so an earlier return leaves it empty.
        if (isEmpty(g.eventInterval)) return c.status(TaskField::EventEventInterval, "info_error_testtime");
        if (g.eventChannel == RecordingTask::kNoChoice)
            return c.status(TaskField::EventChannel, "info_error_test_channel");
        if (isEmpty(g.var1)) return c.status(TaskField::EventVar1, "info_error_test2");
        if (isEmpty(g.var2)) return c.status(TaskField::EventVar2, "info_error_test2");
        if (isEmpty(g.recordInterval)) return c.status(TaskField::EventRecordInterval, "info_error_sample");
        fillEmpty(g.averageCount, "1");
        if (number(g.eventInterval) >= kIntervalLimit)
            return c.status(TaskField::EventEventInterval, "info_error_test_time");
        if (number(g.recordInterval) >= kIntervalLimit)
            return c.status(TaskField::EventRecordInterval, "info_erro_int_time");
        if (number(g.averageCount) >= kCountLimit)
            return c.status(TaskField::EventAverageCount, "info_error_aver_times");
        break;
    }
    case 3:
    case 4:
    case 5: {
        // Mode 4 hides its record interval and count, but they are checked all the same.
        auto& g = task.threshold;
        if (isEmpty(g.eventInterval))
            return c.status(TaskField::ThresholdEventInterval, "info_error_test_time");
        if (g.eventChannel == RecordingTask::kNoChoice)
            return c.status(TaskField::ThresholdEventChannel, "info_error_test_channel");
        // This group requires one threshold, where the event mode requires two.
        if (isEmpty(g.var1)) return c.status(TaskField::ThresholdVar1, "info_error_test2");
        if (isEmpty(g.recordInterval))
            return c.status(TaskField::ThresholdRecordInterval, "info_erro_interval");
        fillEmpty(g.averageCount, "1");
        if (number(g.eventInterval) >= kIntervalLimit)
            return c.status(TaskField::ThresholdEventInterval, "info_error_test_time");
        if (number(g.recordInterval) >= kIntervalLimit)
            return c.status(TaskField::ThresholdRecordInterval, "info_erro_int_time");
        if (number(g.averageCount) >= kCountLimit)
            return c.status(TaskField::ThresholdAverageCount, "info_error_aver_times");
        break;
    }
    case 7: {
        auto& g = task.burst;
        if (g.sampleRate == RecordingTask::kNoChoice)
            return c.fail(TaskField::BurstSampleRate, {}, TaskMessageKind::Silent);
        // Here the filled value does not pass: an empty burst or pause becomes 0, and the tests
        // below refuse 0. The user then sees the 0 in the field that failed.
        fillEmpty(g.burstSeconds, "0");
        fillEmpty(g.pauseSeconds, "0");
        const qint64 burst = number(g.burstSeconds);
        if (burst < 1 || burst > kBurstSecondsMax)
            return c.status(TaskField::BurstSeconds, "info_erro_int_time");
        // No upper bound is tested here; checkTaskWireRanges later holds the pause to the 32-bit
        // field that carries it.
        if (number(g.pauseSeconds) <= 0) return c.status(TaskField::PauseSeconds, "info_erro_int_time");
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

} // namespace

QDateTime taskMoment(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid()) return {};
    // Rebuilding the time drops the milliseconds: 10:15:30.750 becomes 10:15:30.
    return QDateTime(date, QTime(time.hour(), time.minute(), time.second()));
}

TaskCheckResult validateTask(RecordingTask& task, const TaskCheckContext& context,
                             const LanguageTable& language) {
    const Checker c(language);
    const auto dialog = [&](TaskField field, const char* key) {
        return c.fail(field, QString::fromLatin1(key), TaskMessageKind::Dialog);
    };
    const auto logged = [&](TaskField field, const char* key) {
        return c.fail(field, QString::fromLatin1(key), TaskMessageKind::StatusAndLog);
    };

    // A full memory is acceptable with circular recording switched on.
    if (context.shareTotal > kMemoryFullPercent && !task.circularMemory)
        return dialog(TaskField::CircularMemory, "info_error_ram_full");
    if (context.softType != kUnlimitedMemorySoftType && exceedsMemory(task, context.lastPage))
        return dialog(TaskField::WorkMode, "info_work_mode_error");
    const int mode = task.workMode;
    // These are list indexes, one below the mode numbers users see: index 7 is mode 8.
    if (task.channels.salinity && (mode == 3 || mode == 6 || mode == 7))
        return dialog(TaskField::Channels, "info_work_mode_error");
    if (!context.connected)
        return c.fail(TaskField::None, QStringLiteral("com_mac_notlink"), TaskMessageKind::Status,
                      QStringLiteral("COMLINK"));
    const RecordingTask::Channels& ch = task.channels;
    if (!ch.pressure && !ch.temperature && !ch.conductivity && !ch.salinity)
        return logged(TaskField::Channels, "info_select_one_channel");

    // A task that starts at once takes the current moment as its start, so the stop check below
    // has something to compare with.
    QDateTime start = context.now;
    if (!task.startNow) {
        start = taskMoment(task.startDate, task.startTime);
        if (!start.isValid()) return logged(TaskField::Start, "info_starttimeerror");
        // A start equal to now passes. Since the pickers carry whole seconds, now at 10:15:30.200
        // already lies past a start of 10:15:30.
        if (context.now > start) return logged(TaskField::Start, "info_startend_timeerror");
    }
    QDateTime stop;
    if (task.stopEnabled) {
        stop = taskMoment(task.stopDate, task.stopTime);
        if (!stop.isValid()) return logged(TaskField::Stop, "info_stoptimeerror");
        // A stop equal to the start is refused too, as the recording would have no length.
        if (stop <= start) return c.status(TaskField::Stop, "info_stopstart_error");
    }
    if (mode == RecordingTask::kNoChoice) return logged(TaskField::WorkMode, "info_selectworkmode");
    if (auto failure = checkModeParameters(task, c)) return *failure;
    // Last, what the frames would carry: nothing the logger cannot hold goes on the line.
    if (const auto wire = checkTaskWireRanges(task, start, stop)) return c.status(wire->field, wire->key);

    // Without a stop, the stop moment is handed back invalid, and callers must test it before use.
    TaskCheckResult passed;
    passed.passed = true;
    passed.start = start;
    passed.stop = stop;
    return passed;
}

} // namespace pelago
