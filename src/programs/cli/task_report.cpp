/*
 * Turns a recording task and its optional estimate into a JSON object, and that object into
 * compact JSON or "key: value" text. Both outputs go through object(), so a field is chosen and
 * converted in one place. The work mode decides which part of the task is read; the fields of the
 * other modes stay null rather than absent, so the keys are the same for each task. The task and
 * the estimate are held by reference and pointer, not copied, and must outlive the report.
 */
#include "task_report.h"

#include "link/recording_task.h"
#include "task/task_estimate.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace pelago {

namespace {

// Indexed by the task's sample rate setting, so the order matters: index 2 gives 8 Hz.
constexpr int kSampleRatesHz[] = {2, 4, 8, 16};
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Mode numbers 1..8 as the page lists them.
constexpr int kIntervalMode = 1;
constexpr int kAverageMode = 2;
constexpr int kEventMode = 3;
// Modes 4, 5 and 6 read the same threshold fields; object() tests for the span, so the three must
// stay adjacent.
constexpr int kFirstThresholdMode = 4;
constexpr int kLastThresholdMode = 6;
constexpr int kContinuousMode = 7;
constexpr int kBurstMode = 8;

// A number field as a number; text that is no number is null.
QJsonValue number(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? QJsonValue(value) : QJsonValue();
}

// An index outside the table, negative or 4 and up, gives null instead of a read past the array.
QJsonValue sampleRate(int index) {
    return index >= 0 && index < int(std::size(kSampleRatesHz)) ? QJsonValue(kSampleRatesHz[index])
                                                                : QJsonValue();
}

QJsonValue channelName(int channel) {
    if (channel == 0) return QStringLiteral("pressure");
    if (channel == 1) return QStringLiteral("temperature");
    return QJsonValue();
}

QJsonValue moment(const QDate& date, const QTime& time) {
    const QDateTime at(date, time);
    return at.isValid() ? QJsonValue(at.toString(kTimeFormat)) : QJsonValue();
}

} // namespace

QJsonObject TaskReport::object() const {
    const RecordingTask& t = task_;
    // The task counts modes from 0, the report from 1: workMode 0 becomes 1. A value out of range
    // becomes 0, which matches no branch below, so the mode and its fields are all null.
    const int mode = t.workMode >= 0 && t.workMode < RecordingTask::kModeCount ? t.workMode + 1 : 0;
    QJsonObject o;
    o.insert(QStringLiteral("name"), t.taskName);
    o.insert(QStringLiteral("start"), moment(t.startDate, t.startTime));
    // The stop date is looked at only when the stop is enabled; a leftover date would otherwise
    // read as a real end.
    o.insert(QStringLiteral("stop"), t.stopEnabled ? moment(t.stopDate, t.stopTime) : QJsonValue());
    o.insert(QStringLiteral("startNow"), t.startNow);
    o.insert(QStringLiteral("mode"), mode > 0 ? QJsonValue(mode) : QJsonValue());

    // Default QJsonValues are null. Each branch fills just what its mode uses; the rest are
    // inserted as null, which keeps the key, whereas an undefined value would remove it.
    QJsonValue recordInterval, averageCount, eventInterval, eventChannel, var1, var2, rate, burst, pause;
    if (mode == kIntervalMode) {
        recordInterval = number(t.interval.recordInterval);
    } else if (mode == kAverageMode) {
        recordInterval = number(t.average.recordInterval);
        averageCount = number(t.average.averageCount);
    } else if (mode == kEventMode) {
        recordInterval = number(t.event.recordInterval);
        averageCount = number(t.event.averageCount);
        eventInterval = number(t.event.eventInterval);
        eventChannel = channelName(t.event.eventChannel);
        var1 = number(t.event.var1);
        var2 = number(t.event.var2);
    } else if (mode >= kFirstThresholdMode && mode <= kLastThresholdMode) {
        recordInterval = number(t.threshold.recordInterval);
        averageCount = number(t.threshold.averageCount);
        eventInterval = number(t.threshold.eventInterval);
        eventChannel = channelName(t.threshold.eventChannel);
        var1 = number(t.threshold.var1);
    } else if (mode == kContinuousMode) {
        rate = sampleRate(t.continuous.sampleRate);
    } else if (mode == kBurstMode) {
        rate = sampleRate(t.burst.sampleRate);
        burst = number(t.burst.burstSeconds);
        pause = number(t.burst.pauseSeconds);
    }
    o.insert(QStringLiteral("recordInterval"), recordInterval);
    o.insert(QStringLiteral("averageCount"), averageCount);
    o.insert(QStringLiteral("eventInterval"), eventInterval);
    o.insert(QStringLiteral("eventChannel"), eventChannel);
    o.insert(QStringLiteral("var1"), var1);
    o.insert(QStringLiteral("var2"), var2);
    o.insert(QStringLiteral("sampleRateHz"), rate);
    o.insert(QStringLiteral("burstSeconds"), burst);
    o.insert(QStringLiteral("pauseSeconds"), pause);

    QJsonArray channels;
    if (t.channels.pressure) channels.append(QStringLiteral("pressure"));
    if (t.channels.temperature) channels.append(QStringLiteral("temperature"));
    if (t.channels.conductivity) channels.append(QStringLiteral("conductivity"));
    if (t.channels.salinity) channels.append(QStringLiteral("salinity"));
    o.insert(QStringLiteral("channels"), channels);
    o.insert(QStringLiteral("circular"), t.circularMemory);
    o.insert(QStringLiteral("syncClock"), t.syncClock);
    // The estimates, where they run for this task (as on the task page).
    const bool estimated = estimate_ && estimate_->outcome == TaskEstimate::Outcome::Computed;
    o.insert(QStringLiteral("recordingSeconds"),
             estimated ? QJsonValue(double(estimate_->recordingSeconds)) : QJsonValue());
    // The battery needs both a computed estimate and a known battery, so it can be null beside a
    // given recordingSeconds.
    o.insert(QStringLiteral("batteryHours"), estimated && estimate_->batteryKnown
                                                 ? QJsonValue(double(estimate_->batteryHours))
                                                 : QJsonValue());
    return o;
}

QByteArray TaskReport::json() const {
    return QJsonDocument(object()).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray TaskReport::text() const {
    // QJsonObject keeps its keys sorted, so this list sets the order of the lines. A key added to
    // object() must be added here too, or the text leaves it out; a key missing there prints as
    // "-".
    static const char* const kOrder[] = {
        "name",         "start",         "stop",         "startNow", "mode",      "recordInterval",
        "averageCount", "eventInterval", "eventChannel", "var1",     "var2",      "sampleRateHz",
        "burstSeconds", "pauseSeconds",  "channels",     "circular", "syncClock", "recordingSeconds",
        "batteryHours"};
    const QJsonObject o = object();
    QByteArray out;
    for (const char* key : kOrder) {
        const QJsonValue v = o.value(QLatin1String(key));
        QString shown;
        if (v.isArray()) {
            QStringList names;
            for (const QJsonValue& n : v.toArray())
                names << n.toString();
            shown = names.join(QStringLiteral(", "));
        } else if (v.isBool()) {
            shown = v.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
        } else if (v.isDouble()) {
            // Up to 15 significant digits without trailing zeros: 0.1 prints as 0.1 and 86400 as
            // 86400.
            shown = QString::number(v.toDouble(), 'g', 15);
        } else if (v.isString()) {
            shown = v.toString();
        } else {
            shown = QStringLiteral("-");
        }
        out += QByteArray(key) + ": " + shown.toUtf8() + '\n';
    }
    return out;
}

} // namespace pelago
