#pragma once

#include "task_field.h"
#include "task_message.h"

#include <QString>

namespace pelago {

class LanguageTable;

// What the page does after a number field of a mode group changed (its text already filtered).
struct FieldChange {
    QString text;         // the field's text afterwards: a zero count becomes "1"
    QString durationText; // the label beside an interval field; empty when none is shown
    TaskMessage message;  // for the status line; empty when none
    bool restartsEstimate = false;

    bool operator==(const FieldChange&) const = default;
};

// Oversized values get a status message and, for the record interval of mode 2 and the event
// interval of modes 4 to 6, no duration text; an oversized count or mode-2 interval does not
// restart the estimate. An empty field shows nothing and raises nothing.
FieldChange fieldChangeRule(TaskField field, const QString& text, const LanguageTable& language);

// Runs the rule of `field` on the task and stores the resulting text back.
FieldChange applyFieldChangeRule(RecordingTask& task, TaskField field, const LanguageTable& language);

} // namespace pelago
