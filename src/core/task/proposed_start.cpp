/*
 * Computes a start moment from the current time and the task's mode, and a stop one day later.
 * proposeStart only reads the task; applyProposedStart is the separate step that writes the
 * moments into it.
 */
#include "proposed_start.h"

#include "task_field.h"

#include "link/recording_task.h"
#include "shell/build_profile.h"

namespace pelago {

namespace {

constexpr int kLeadSeconds = 120;
constexpr int kSearchSeconds = 650;
constexpr qint64 kWaveBurstSeconds = 512;
constexpr int kWaveBurstShift = 88;

qint64 averageCount(const RecordingTask& task) {
    switch (task.workMode) {
    case 1:
        return taskFieldNumber(task.average.averageCount, 1);
    case 2:
        return taskFieldNumber(task.event.averageCount, 1);
    case 3:
    case 4:
    case 5:
        return taskFieldNumber(task.threshold.averageCount, 1);
    // A count of 1 leaves the start on the ten-minute mark.
    default:
        return 1;
    }
}

} // namespace

ProposedMoments proposeStart(const RecordingTask& task, const QDateTime& now, const BuildProfile& profile) {
    const QTime clock = now.time();
    // Rebuilding the time from hour, minute and second drops the milliseconds, so the result is a
    // whole second.
    QDateTime t =
        QDateTime(now.date(), QTime(clock.hour(), clock.minute(), clock.second())).addSecs(kLeadSeconds);
    // At most 599 steps reach a mark, so the bound is never the limit in ordinary clock time.
    // 10:03:20 becomes 10:05:20 with the lead and then 10:10:00.
    for (int step = 0; step < kSearchSeconds; ++step) {
        if (t.time().minute() % 10 == 0 && t.time().second() == 0) break;
        t = t.addSecs(1);
    }
    const qint64 count = averageCount(task);
    // A count of 60 moves 10:10:00 to 10:09:01, so the sixtieth second falls on the mark.
    if (count != 1) t = t.addSecs(-(count - 1));
    if (task.workMode == 7) {
        t = t.addSecs(1);
        const qint64 burst = taskFieldNumber(task.burst.burstSeconds, 0);
        // 10:10:01 plus 88 s gives 10:11:29. Bursts shorter than 512 s or above the build's limit
        // keep 10:10:01.
        if (burst >= kWaveBurstSeconds && burst <= profile.burstStartShiftMaxSeconds)
            t = t.addSecs(kWaveBurstShift);
    }
    return {t, t.addDays(1)};
}

void applyProposedStart(RecordingTask& task, const ProposedMoments& moments) {
    task.startDate = moments.start.date();
    task.startTime = moments.start.time();
    task.stopDate = moments.stop.date();
    task.stopTime = moments.stop.time();
}

} // namespace pelago
