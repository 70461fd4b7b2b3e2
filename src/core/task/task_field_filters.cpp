#include "task_field_filters.h"

#include "link/recording_task.h"
#include "view/number_filter.h"

namespace pelago {

namespace {

QString digitsOf(const QString& text, int maxLength) {
    QString digits;
    for (const QChar c : text.left(kDigitFieldMaxLength)) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    }
    return digits.left(maxLength);
}

// Filtering the text before the caret tells how many of those characters survive, which is where
// the caret belongs in the filtered text.
template <typename Filter> FilteredField filtered(const QString& text, int caret, Filter filter) {
    const int at = qBound(0, caret, int(text.size()));
    FilteredField result{filter(text), 0};
    result.caret = qMin(int(filter(text.left(at)).size()), int(result.text.size()));
    return result;
}

} // namespace

FilteredField filterDigitField(const QString& text, int caret, int maxLength) {
    return filtered(text, caret, [maxLength](const QString& t) { return digitsOf(t, maxLength); });
}

FilteredField filterVarField(const QString& text, int caret) {
    return filtered(text, caret,
                    [](const QString& t) { return NumberFilter::apply(t.left(kVarFieldMaxLength)); });
}

FilteredField filterTaskName(const QString& text, int caret) {
    return filtered(text, caret, [](const QString& t) { return t.left(RecordingTask::kTaskNameMaxLength); });
}

} // namespace pelago
