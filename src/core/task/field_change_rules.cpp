/*
 * Decides how the page reacts to an edited number field: corrected text, duration label, status
 * message and whether the estimate runs again. fieldChangeRule works on a text alone and changes
 * no task; applyFieldChangeRule fetches the text from the task, runs that rule and writes the
 * result back. Count fields are settled first, then interval fields go through the switch.
 */
#include "field_change_rules.h"

#include "duration_text.h"

#include "lang/language_table.h"

namespace pelago {

namespace {

constexpr qint64 kAverageRecordIntervalMax = 65280;
constexpr qint64 kThresholdEventIntervalMax = 65535;
constexpr qint64 kAverageCountMax = 250;

bool isCountField(TaskField field) {
    return field == TaskField::AverageCount || field == TaskField::EventAverageCount ||
           field == TaskField::ThresholdAverageCount;
}

} // namespace

FieldChange fieldChangeRule(TaskField field, const QString& text, const LanguageTable& language) {
    FieldChange change{text, {}, {}, false};
    const bool empty = text.isEmpty();
    const qint64 value = taskFieldNumber(text, 0);

    if (isCountField(field)) {
        // The limit itself is accepted: 250 passes, 251 leaves the text as typed and returns only
        // a message.
        if (!empty && value > kAverageCountMax) {
            change.message = taskMessage(language, field == TaskField::AverageCount
                                                       ? QStringLiteral("info_aver_times")
                                                       : QStringLiteral("info_error_aver_times"));
            return change;
        }
        // An empty count stays empty rather than becoming "1", yet it still restarts the estimate.
        if (!empty && value == 0) change.text = QStringLiteral("1");
        change.restartsEstimate = true;
        return change;
    }

    bool showDuration = !empty;
    switch (field) {
    case TaskField::AverageRecordInterval:
        if (!empty && value > kAverageRecordIntervalMax) {
            change.message = taskMessage(language, QStringLiteral("info_sample_toobig"));
            showDuration = false;
        } else {
            change.restartsEstimate = true;
        }
        break;
    // No restart here or for the other event interval: the estimate takes its pace from the record
    // interval and the average count, not from these fields.
    case TaskField::ThresholdEventInterval:
        if (!empty && value > kThresholdEventIntervalMax) {
            change.message = taskMessage(language, QStringLiteral("info_error_test_time"));
            showDuration = false;
        }
        break;
    case TaskField::EventEventInterval:
        break;
    case TaskField::IntervalRecordInterval:
    case TaskField::EventRecordInterval:
    case TaskField::ThresholdRecordInterval:
    case TaskField::BurstSeconds:
    case TaskField::PauseSeconds:
        change.restartsEstimate = true;
        break;
    // Fields without a rule keep their text and return before a duration can be set.
    default:
        return change;
    }
    // Burst and pause lengths get a label too: "512" shows 0 days, 0 hours, 8 minutes, 32 seconds.
    if (showDuration) change.durationText = durationText(value, language);
    return change;
}

FieldChange applyFieldChangeRule(RecordingTask& task, TaskField field, const LanguageTable& language) {
    QString* text = taskFieldText(task, field);
    // A field without a text in the task yields an empty change and leaves the task alone.
    // Otherwise the pointer leads into the task, so the assignment below updates it directly.
    if (!text) return {};
    FieldChange change = fieldChangeRule(field, *text, language);
    *text = change.text;
    return change;
}

} // namespace pelago
