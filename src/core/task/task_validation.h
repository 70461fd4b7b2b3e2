#pragma once

#include "task_field.h"
#include "task_message.h"

#include <QDateTime>

#include <optional>

namespace pelago {

class LanguageTable;
class RecordingTask;

// What validation reads beside the task: the connection, the file list and the settings.
struct TaskCheckContext {
    bool connected = false; // a logger answers on a port
    double shareTotal = 0;  // percent of the memory the listed files use
    int lastPage = 0;       // last usable page of the logger memory
    int softType = 0;       // SOFTTYPE of the settings; 1035 lifts the memory-size limits
    QDateTime now;
};

// How a failure is shown.
enum class TaskMessageKind {
    Dialog,       // modal question box with a single Yes button
    Status,       // the status line
    StatusAndLog, // the status line and a line of the log panel
    Silent,       // nothing is shown (mode 8 without a sample rate)
};

struct TaskCheckResult {
    bool passed = false;
    // On failure: the field it concerns, the message and how it is shown.
    TaskField field = TaskField::None;
    TaskMessage message;
    TaskMessageKind kind = TaskMessageKind::Silent;
    // On success: the start moment (now when starting at once) and the stop moment (invalid when
    // no stop is set).
    QDateTime start;
    QDateTime stop;
};

inline constexpr int kUnlimitedMemorySoftType = 1035;

// Runs every check of the task in order and stops at the first failure. Only emptiness and upper
// bounds are tested, then whether every value fits the frame field that carries it. Empty count fields of the
// checked mode become "1", empty burst and pause "0", even when a later check fails.
TaskCheckResult validateTask(RecordingTask& task, const TaskCheckContext& context,
                             const LanguageTable& language);

// The moment the page's date and time pickers give, read at whole seconds; invalid when either is.
QDateTime taskMoment(const QDate& date, const QTime& time);

} // namespace pelago
