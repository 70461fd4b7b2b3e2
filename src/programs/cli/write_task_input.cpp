/*
 * Fills a RecordingTask from a file, which is either a stored task file or a JSON object.
 * loadTaskInput picks the reader by the file's suffix; JSON goes to applyTaskJson, which looks up
 * each key in the table from appliers() and runs the function found there, which checks the value
 * and then stores it. What the file does not mention keeps the value the caller's task already
 * had. Values are stored one after another, so a failure can leave a partly changed task, and a
 * caller that cannot accept this should load into a scratch task first. A failure returns its
 * reason through the error pointer, which must not be null.
 */
#include "write_task_input.h"

#include "lang/language_table.h"
#include "link/frame_ranges.h"
#include "link/recording_task.h"
#include "task/field_change_rules.h"
#include "task/task_field_filters.h"
#include "task/task_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace pelago {

namespace {

// Used both to read times and to show the clock's limits in messages. It has no zone, so QDateTime
// takes the text as local time.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// The task stores the position in this list, not the rate, so the order is part of the stored
// meaning: 8 Hz is kept as 2.
constexpr int kSampleRatesHz[] = {2, 4, 8, 16};
// The numbers that eventChannel holds for the two channels an event can watch.
constexpr int kPressureChannel = 0;
constexpr int kTemperatureChannel = 1;

// The largest number a digit field of `maxDigits` digits holds.
constexpr qint64 largestWith(int maxDigits) {
    // For 3 digits n goes 1, 10, 100, 1000 and the result is 999. Up to 18 digits fit; a 19th
    // multiplication would overflow qint64.
    qint64 n = 1;
    for (int i = 0; i < maxDigits; ++i)
        n *= 10;
    return n - 1;
}

// Reads one key's value into the task; false with the reason in `error`.
using Apply = std::function<bool(const QJsonValue& value, RecordingTask& task, QString* error)>;

// Returns false in every case, so that a check can set the reason and leave in one return
// statement.
bool fail(QString* error, const QString& key, const QString& reason) {
    *error = QStringLiteral("\"%1\": %2").arg(key, reason);
    return false;
}

// A value as it stands in the JSON text.
QString shown(const QJsonValue& value) {
    // QJsonDocument takes an array or an object, not a bare value, so the value is wrapped in an
    // array and the two brackets are cut off again: ["abc"] becomes "abc" with its quotes kept.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// A digit field: a whole number the field can hold, written as the page would show it.
Apply digits(const QString& key, int maxDigits, std::function<void(RecordingTask&, const QString&)> store) {
    // Captures copies: the returned function lives on in the static table, long after the
    // arguments of this call are gone.
    return [=](const QJsonValue& v, RecordingTask& task, QString* error) {
        const double d = v.toDouble(-1);
        // A value that is no number gives -1 and is refused with the negatives; floor refuses
        // fractions such as 2.5. The upper limit is tested before the conversion to qint64 below,
        // which would be undefined for a double out of its range.
        if (!v.isDouble() || d < 0 || d > double(largestWith(maxDigits)) || std::floor(d) != d)
            return fail(error, key,
                        QStringLiteral("expected a whole number from 0 to %1, got %2")
                            .arg(largestWith(maxDigits))
                            .arg(shown(v)));
        // Converted to an integer first, because the default text of a double would turn 1000000
        // into "1e+06", which is not a run of digits.
        store(task, QString::number(qint64(d)));
        return true;
    };
}

// Var1 and Var2: a number that fits the ten characters of the threshold fields.
Apply threshold(const QString& key, std::function<void(RecordingTask&, const QString&)> store) {
    return [=](const QJsonValue& v, RecordingTask& task, QString* error) {
        if (!v.isDouble()) return fail(error, key, QStringLiteral("expected a number, got %1").arg(shown(v)));
        // Checked on the number before the text is made, so a value too large for a float is
        // reported as such and not as a text that is too long.
        if (!frame_range::fitsFloat(v.toDouble()))
            return fail(error, key,
                        QStringLiteral("%1 is beyond the single-precision float the logger keeps (at most "
                                       "%2 either way)")
                            .arg(shown(v))
                            .arg(double(std::numeric_limits<float>::max()), 0, 'g', 3));
        // The shortest text that reads back as the same double, so 0.1 gives "0.1" and not a long
        // run of digits.
        const QString text = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        // The page's own filter serves as the test: if it would change the text, the value is
        // refused instead of being stored altered. 1234.56789 fills the ten characters exactly;
        // one more decimal is too long.
        if (filterVarField(text, 0).text != text)
            return fail(error, key,
                        QStringLiteral("%1 does not fit the field (at most %2 characters)")
                            .arg(text)
                            .arg(kVarFieldMaxLength));
        store(task, text);
        return true;
    };
}

// The member pointer picks the field, so one function serves the on/off keys.
Apply flag(const QString& key, bool RecordingTask::*field) {
    return [=](const QJsonValue& v, RecordingTask& task, QString* error) {
        // Strict about the type: 1 or "true" in quotes is refused.
        if (!v.isBool())
            return fail(error, key, QStringLiteral("expected true or false, got %1").arg(shown(v)));
        task.*field = v.toBool();
        return true;
    };
}

// Writes *at before checking it, so callers pass a local variable and copy it into the task after
// success.
bool readMoment(const QString& key, const QJsonValue& v, QDateTime* at, QString* error) {
    *at = QDateTime::fromString(v.toString(), kTimeFormat);
    // A value that is no string reads as an empty text. An impossible date such as 30 February
    // fails the isValid test.
    if (!v.isString() || !at->isValid())
        return fail(error, key,
                    QStringLiteral("expected a time as yyyy-MM-dd HH:mm:ss, got %1").arg(shown(v)));
    // A valid date can still lie outside what the logger's clock can hold, so the range has a test
    // and a message of its own.
    if (!frame_range::fitsClock(*at))
        return fail(error, key,
                    QStringLiteral("%1 is outside the logger's clock, which runs from %2 to %3")
                        .arg(shown(v), frame_range::firstClockTime().toString(kTimeFormat),
                             frame_range::lastClockTime().toString(kTimeFormat)));
    return true;
}

// One key fills the field of four mode groups. The mode may not be known yet, because keys are
// applied in sorted order and not by meaning, so the value goes wherever a mode could look for it.
void storeRecordInterval(RecordingTask& t, const QString& text) {
    t.interval.recordInterval = t.average.recordInterval = t.event.recordInterval =
        t.threshold.recordInterval = text;
}

// A count of 0 becomes 1, as on the page.
void storeAverageCount(RecordingTask& t, const QString& text) {
    t.average.averageCount = t.event.averageCount = t.threshold.averageCount = text;
    // The rule function asks for a language table. A default one will do, as nothing it returns is
    // shown here.
    const LanguageTable builtIn;
    // The rule works on one field at a time, so it runs for all three copies; otherwise a 0 would
    // stay in the groups left out.
    for (TaskField field :
         {TaskField::AverageCount, TaskField::EventAverageCount, TaskField::ThresholdAverageCount})
        applyFieldChangeRule(t, field, builtIn);
}

// The table is built on the first call and then shared. Its functions keep no state between calls,
// so the same table serves any number of files.
const QHash<QString, Apply>& appliers() {
    static const QHash<QString, Apply> table{
        {QStringLiteral("name"),
         [](const QJsonValue& v, RecordingTask& task, QString* error) {
             if (!v.isString())
                 return fail(error, QStringLiteral("name"),
                             QStringLiteral("expected a text, got %1").arg(shown(v)));
             // Refused rather than cut: the logger would keep another name than the one given.
             const QString name = v.toString();
             // Measured in bytes of UTF-8, not characters: a letter such as é takes two, so a name
             // can be too long with fewer characters than the limit.
             switch (frame_range::checkPageText(name)) {
             case frame_range::TextFit::TooLong:
                 return fail(error, QStringLiteral("name"),
                             QStringLiteral("%1 bytes of UTF-8; the logger keeps %2")
                                 .arg(name.toUtf8().size())
                                 .arg(frame_range::kPageTextBytes));
             case frame_range::TextFit::ControlCharacter:
                 return fail(
                     error, QStringLiteral("name"),
                     QStringLiteral("holds a control character (line break, tab, NUL, direction mark)"));
             case frame_range::TextFit::Fits:
                 break;
             }
             // Reached once the name has passed the checks above; the page's filter still has the
             // last word on what is stored.
             task.taskName = filterTaskName(name, 0).text;
             return true;
         }},
        {QStringLiteral("start"),
         [](const QJsonValue& v, RecordingTask& task, QString* error) {
             QDateTime at;
             // Returns before the task is touched, so a bad time leaves the old start in place.
             if (!readMoment(QStringLiteral("start"), v, &at, error)) return false;
             task.startDate = at.date();
             task.startTime = at.time();
             return true;
         }},
        {QStringLiteral("stop"),
         [](const QJsonValue& v, RecordingTask& task, QString* error) {
             QDateTime at;
             if (!readMoment(QStringLiteral("stop"), v, &at, error)) return false;
             // Giving a moment also switches the stop on. Switching it off is done by a null,
             // which applyTaskJson handles before this function would be called.
             task.stopEnabled = true;
             task.stopDate = at.date();
             task.stopTime = at.time();
             return true;
         }},
        {QStringLiteral("startNow"), flag(QStringLiteral("startNow"), &RecordingTask::startNow)},
        {QStringLiteral("circular"), flag(QStringLiteral("circular"), &RecordingTask::circularMemory)},
        {QStringLiteral("syncClock"), flag(QStringLiteral("syncClock"), &RecordingTask::syncClock)},
        {QStringLiteral("mode"),
         [](const QJsonValue& v, RecordingTask& task, QString* error) {
             const double d = v.toDouble(0);
             // The limit comes from kModeCount but the message says 8 in words, so both must
             // change together.
             if (!v.isDouble() || d < 1 || d > RecordingTask::kModeCount || std::floor(d) != d)
                 return fail(error, QStringLiteral("mode"),
                             QStringLiteral("expected a work mode from 1 to 8, got %1").arg(shown(v)));
             // The file counts modes from 1, the task from 0: mode 8 is stored as 7.
             task.workMode = int(d) - 1;
             return true;
         }},
        {QStringLiteral("recordInterval"),
         digits(QStringLiteral("recordInterval"), kDigitFieldMaxLength, storeRecordInterval)},
        {QStringLiteral("averageCount"),
         digits(QStringLiteral("averageCount"), kDigitFieldMaxLength, storeAverageCount)},
        {QStringLiteral("eventInterval"), digits(QStringLiteral("eventInterval"), kDigitFieldMaxLength,
                                                 [](RecordingTask& t, const QString& text) {
                                                     // Both groups are filled, as with the record
                                                     // interval, since the key can arrive before the
                                                     // mode.
                                                     t.event.eventInterval = t.threshold.eventInterval = text;
                                                 })},
        {QStringLiteral("burstSeconds"),
         digits(QStringLiteral("burstSeconds"), kBurstSecondsMaxLength,
                [](RecordingTask& t, const QString& text) { t.burst.burstSeconds = text; })},
        {QStringLiteral("pauseSeconds"),
         digits(QStringLiteral("pauseSeconds"), kPauseSecondsMaxLength,
                [](RecordingTask& t, const QString& text) { t.burst.pauseSeconds = text; })},
        {QStringLiteral("var1"),
         threshold(QStringLiteral("var1"),
                   [](RecordingTask& t, const QString& text) { t.event.var1 = t.threshold.var1 = text; })},
        {QStringLiteral("var2"),
         threshold(QStringLiteral("var2"),
                   [](RecordingTask& t, const QString& text) { t.event.var2 = text; })},
        {QStringLiteral("eventChannel"),
         [](const QJsonValue& v, RecordingTask& task, QString* error) {
             const QString name = v.toString();
             // A value that is no string gives an empty name, matches neither channel and ends as
             // kNoChoice, which is refused below.
             const int channel = name == QLatin1String("pressure")      ? kPressureChannel
                                 : name == QLatin1String("temperature") ? kTemperatureChannel
                                                                        : RecordingTask::kNoChoice;
             if (channel == RecordingTask::kNoChoice)
                 return fail(
                     error, QStringLiteral("eventChannel"),
                     QStringLiteral("expected \"pressure\" or \"temperature\", got %1").arg(shown(v)));
             task.event.eventChannel = task.threshold.eventChannel = channel;
             return true;
         }},
        {QStringLiteral("sampleRateHz"),
         [](const QJsonValue& v, RecordingTask& task, QString* error) {
             // Compared as doubles, so 4.5 is not rounded to 4. A value that is no number reads as
             // 0, which is not in the list.
             const auto* found =
                 std::find(std::begin(kSampleRatesHz), std::end(kSampleRatesHz), v.toDouble());
             if (!v.isDouble() || found == std::end(kSampleRatesHz))
                 return fail(error, QStringLiteral("sampleRateHz"),
                             QStringLiteral("expected 2, 4, 8 or 16, got %1").arg(shown(v)));
             // The distance from the start of the list is the stored choice: 16 is the fourth
             // entry and gives 3.
             task.continuous.sampleRate = task.burst.sampleRate = int(found - std::begin(kSampleRatesHz));
             return true;
         }},
        {QStringLiteral("channels"),
         [](const QJsonValue& v, RecordingTask& task, QString* error) {
             const QString key = QStringLiteral("channels");
             if (!v.isArray())
                 return fail(error, key,
                             QStringLiteral("expected an array of channel names, got %1").arg(shown(v)));
             // Starts from a new set, not the task's, so the list replaces the earlier choice
             // instead of adding to it.
             RecordingTask::Channels channels;
             const std::pair<const char*, bool RecordingTask::Channels::*> names[] = {
                 {"pressure", &RecordingTask::Channels::pressure},
                 {"temperature", &RecordingTask::Channels::temperature},
                 {"conductivity", &RecordingTask::Channels::conductivity},
                 {"salinity", &RecordingTask::Channels::salinity}};
             for (const QJsonValue& item : v.toArray()) {
                 const auto* named = std::find_if(std::begin(names), std::end(names), [&](const auto& n) {
                     return item.toString() == QLatin1String(n.first);
                 });
                 // The type is tested too, since an item that is no string compares as an empty
                 // text.
                 if (!item.isString() || named == std::end(names))
                     return fail(
                         error, key,
                         QStringLiteral("%1 is no channel (pressure, temperature, conductivity, salinity)")
                             .arg(shown(item)));
                 // Naming a channel twice does no harm; the flag is set to true again.
                 channels.*(named->second) = true;
             }
             // Assigned after the last name has passed, so one unknown name leaves the task's
             // channels unchanged.
             task.channels = channels;
             return true;
         }},
        // The estimates the task command adds: results, not part of the task.
        {QStringLiteral("recordingSeconds"),
         [](const QJsonValue&, RecordingTask&, QString*) { return true; }},
        {QStringLiteral("batteryHours"), [](const QJsonValue&, RecordingTask&, QString*) { return true; }},
    };
    return table;
}

} // namespace

// Returns true when the whole object was applied. On false the keys before the faulty one have
// already been stored and notifyChanged has not been called.
bool applyTaskJson(const QByteArray& json, RecordingTask& task, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error =
            QStringLiteral("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    // Valid JSON may also be an array at the top level, which has no keys to apply.
    if (!document.isObject()) {
        *error = QStringLiteral("expected one JSON object with the task's keys");
        return false;
    }
    const QJsonObject object = document.object();
    // QJsonObject runs through its keys in sorted order, whatever order the file has, so no
    // applier may rely on another having run: "averageCount" comes before "mode".
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto apply = appliers().constFind(it.key());
        // Looked up before the null test, so a misspelt key is refused even when its value is
        // null.
        if (apply == appliers().constEnd()) {
            *error = QStringLiteral("unknown key \"%1\"").arg(it.key());
            return false;
        }
        if (it.value().isNull()) {
            // The one key where null is a value of its own: no stop moment. For the others null
            // means "keep what the task holds".
            if (it.key() == QLatin1String("stop")) task.stopEnabled = false;
            continue;
        }
        if (!(*apply)(it.value(), task, error)) return false;
    }
    // Called once after the last key, so listeners do not see a half-filled task through this
    // notice.
    task.notifyChanged();
    return true;
}

// Invalid means the JSON content was wrong, Refused that the file could not be read or its task
// file was not accepted. The write-task command turns the first into its usage code and the second
// into its failure code, so the two must stay apart.
TaskInput loadTaskInput(const QString& path, RecordingTask& task, QString* error) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return TaskInput::Refused;
    }
    // The suffix alone decides, in upper or lower case; a file with another name is read as JSON.
    if (path.endsWith(QLatin1StringView(task_file::kSuffix), Qt::CaseInsensitive)) {
        // Read here for the name comparison below; task_file::load gets the path and not these
        // bytes.
        const QByteArray record = file.read(task_file::kBytes);
        file.close();
        if (!task_file::load(path, task)) {
            *error = QStringLiteral("%1: %2").arg(path, task_file::formatMessage());
            return TaskInput::Refused;
        }
        // The page cuts a longer name; the command writes no name other than the file's.
        const QString name = task_file::storedName(record);
        // Can be tested only after the load, which sets task.taskName, so on this refusal the task
        // already holds the file's other values.
        if (name != task.taskName) {
            *error = QStringLiteral("%1: the task name in the file has %2 characters; the task keeps %3")
                         .arg(path)
                         .arg(name.size())
                         .arg(RecordingTask::kTaskNameMaxLength);
            return TaskInput::Refused;
        }
        return TaskInput::Loaded;
    }
    // On failure applyTaskJson has put the reason in *error, and the next line sets the path in
    // front of it.
    if (applyTaskJson(file.readAll(), task, error)) return TaskInput::Loaded;
    *error = QStringLiteral("%1: %2").arg(path, *error);
    return TaskInput::Invalid;
}

} // namespace pelago
