#include "write_task_command.h"

#include "cli_context.h"
#include "cli_output.h"
#include "download_runner.h"
#include "task_report.h"
#include "write_task_input.h"
#include "write_task_readback.h"

#include "task/mode_change.h"
#include "task/task_estimate.h"
#include "task/task_validation.h"
#include "task/task_write.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <limits>

namespace pelago {

namespace {

using namespace cli;

const QString kDryRun = QStringLiteral("dry-run");
constexpr int kQuietLineMs = 1000;

int loadInput(const QString& path, RecordingTask& task) {
    QString error;
    switch (loadTaskInput(path, task, &error)) {
    case TaskInput::Loaded:
        return kExitOk;
    case TaskInput::Invalid:
        note(error);
        return kExitUsage;
    case TaskInput::Refused:
        break;
    }
    note(error);
    return kExitFailed;
}

// A channel the task records that the connected logger does not carry; the page would not offer it.
QString missingChannel(const RecordingTask& task) {
    if (task.channels.conductivity && !task.conductivityAvailable) return QStringLiteral("conductivity");
    if (task.channels.salinity && !task.salinityAvailable) return QStringLiteral("salinity");
    return {};
}

// What the task page checks a task against: the connection, the file list and the settings.
TaskCheckContext checkContext(DownloadRunner& runner, const AppSettings& settings) {
    TaskCheckContext context;
    context.connected = runner.session().connection().isConnected();
    context.shareTotal = double(runner.controller().list().shareTotal());
    context.lastPage = runner.session().instrument().lastPage();
    context.softType = settings.softType;
    context.now = QDateTime::currentDateTime();
    return context;
}

QString failureText(const TaskCheckResult& check) {
    if (!check.message.text.isEmpty()) return check.message.text;
    if (!check.message.key.isEmpty()) return check.message.key; // the language has no text for it
    return check.field == TaskField::BurstSampleRate ? QStringLiteral("no sample rate chosen for mode 8")
                                                     : QStringLiteral("the task is incomplete");
}

// A field's value as JSON text; a missing one as null.
QString valueText(const QJsonValue& v) {
    const QJsonValue value = v.isUndefined() ? QJsonValue() : v;
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// Writes the session's task, then waits for the logger's work state to be read back and reads the
// whole logger again. kExitOk with the archive's path (empty when it could not be written), else
// kExitFailed after saying why.
int writeAndReadBack(DownloadRunner& runner, const CliContext& context, int timeoutMs, QString* taskFile) {
    Session& session = runner.session();
    TaskWrite write(session, context.texts(), runner.journal());
    write.setTaskFileFolder(context.folder().rawFolder());
    int shownPercent = -1;
    QObject::connect(&write, &TaskWrite::progressChanged, &write, [&](int percent, const QString& text) {
        if (percent != shownPercent) note(QStringLiteral("writing the task: %1").arg(text));
        shownPercent = percent;
    });

    TaskWrite::Outcome outcome = TaskWrite::Outcome::Cancelled;
    QString message;
    QObject::connect(&write, &TaskWrite::finished, &write, [&](TaskWrite::Outcome o, const QString& text) {
        outcome = o;
        message = text;
    });
    // The task as checked: replies during the write must not change what is compared afterwards.
    const QJsonObject written = TaskReport(session.task(), nullptr).object();
    // The write gives up by itself after 20 s without an answer.
    runner.waitFor(&write, &TaskWrite::finished, std::numeric_limits<int>::max(), [&] { write.start(); });
    if (outcome != TaskWrite::Outcome::Written) {
        note(QStringLiteral("the task write failed: %1").arg(message));
        return kExitFailed;
    }
    *taskFile = write.taskFilePath();

    // The work state is read back first (that exchange is under way now); then the task itself,
    // which only the whole connection sequence reads.
    QString failure =
        QStringLiteral("the logger did not answer the read-back within %1 s").arg(timeoutMs / 1000.0);
    bool readBack = false;
    bool lost = false;
    QObject::connect(&session.stopRecording(), &StopRecording::completed, &write,
                     [&] { QTimer::singleShot(0, &write, [&] { session.startConnectionSequence(); }); });
    QObject::connect(&session, &Session::fileListScanRequested, &write, [&] { readBack = true; });
    QObject::connect(&session, &Session::connectionLost, &write, [&] {
        failure = QStringLiteral("the connection to the logger was lost");
        lost = true;
    });
    runner.waitFor([&] { return readBack || lost; }, timeoutMs);
    if (!readBack) {
        note(QStringLiteral("the task was written but not read back: %1").arg(failure));
        return kExitFailed;
    }
    const QJsonObject held = TaskReport(session.task(), nullptr).object();
    const QStringList differing = differingTaskFields(written, held);
    if (!differing.isEmpty()) {
        QStringList parts;
        for (const QString& key : differing)
            parts << QStringLiteral("%1 (written %2, read back %3)")
                         .arg(key, valueText(written.value(key)), valueText(held.value(key)));
        note(QStringLiteral("the logger holds another task than was written: %1")
                 .arg(parts.join(QStringLiteral("; "))));
        return kExitFailed;
    }
    return kExitOk;
}

QJsonValue estimated(const TaskEstimate& estimate, qint64 value, bool known = true) {
    return estimate.outcome == TaskEstimate::Outcome::Computed && known ? QJsonValue(double(value))
                                                                        : QJsonValue();
}

QByteArray line(const char* key, const QJsonValue& value) {
    const QString shown = value.isDouble()   ? QString::number(value.toDouble(), 'g', 15)
                          : value.isString() ? value.toString()
                                             : QStringLiteral("-");
    return QByteArray(key) + ": " + shown.toUtf8() + '\n';
}

int writeTask(const CliOptions& options) {
    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);
    const QString path = QFileInfo(options.arguments().constFirst()).absoluteFilePath();
    {
        // A faulty file costs no connection.
        RecordingTask scratch;
        if (const int status = loadInput(path, scratch); status != kExitOk) return status;
    }

    DownloadRunner runner(context.profile(), context.settings(), context.texts(), context.folder());
    if (const int status = connectAndList(runner, options); status != kExitOk) return status;
    // The file goes onto the task the logger holds, as the page loads it, under this logger's rules.
    Session& session = runner.session();
    // A question may still be on the line: the file-list scan ends by asking for the work state, whose
    // answer sets the task's circular-memory flag. It must come before the file is loaded, not
    // overwrite it; a second at most.
    runner.waitFor([&] { return !session.lineHeld(); }, kQuietLineMs);
    RecordingTask& task = session.task();
    if (const int status = loadInput(path, task); status != kExitOk) return status;
    const int chosenMode = task.workMode;
    applyModeChange(task, session.instrument().firmwareVersion());
    task.notifyChanged();
    if (task.workMode != chosenMode)
        note(QStringLiteral(
                 "mode %1 needs firmware %2 or later (the logger has %3): mode %4 is written instead")
                 .arg(chosenMode + 1)
                 .arg(QLatin1String(kBurstModeFirmware), session.instrument().firmwareVersion())
                 .arg(task.workMode + 1));
    if (const QString channel = missingChannel(task); !channel.isEmpty()) {
        note(QStringLiteral("the task was not accepted: this logger records no %1").arg(channel));
        return kExitFailed;
    }
    const TaskCheckResult check =
        validateTask(task, checkContext(runner, context.settings()), context.texts());
    if (!check.passed) {
        note(QStringLiteral("the task was not accepted: %1").arg(failureText(check)));
        return kExitFailed;
    }

    const TaskEstimate estimate =
        estimateTask(task, estimateLoggerOf(session.instrument()), context.profile(), context.texts());
    const QJsonValue recordingSeconds = estimated(estimate, estimate.recordingSeconds);
    const QJsonValue batteryHours = estimated(estimate, estimate.batteryHours, estimate.batteryKnown);
    if (!options.json())
        writeOut(line("recordingSeconds", recordingSeconds) + line("batteryHours", batteryHours));

    QString taskFile;
    if (options.isSet(kDryRun)) {
        note(QStringLiteral("dry run: the task passed its checks; nothing was sent to the logger"));
    } else {
        if (const int status = writeAndReadBack(runner, context, options.timeoutMs(), &taskFile);
            status != kExitOk)
            return status;
        if (taskFile.isEmpty())
            note(QStringLiteral("the task was written, but no task file could be made in %1")
                     .arg(context.folder().rawFolder()));
    }
    const QJsonValue taskFileValue = taskFile.isEmpty() ? QJsonValue() : QJsonValue(taskFile);
    if (options.json())
        writeOut(QJsonDocument(QJsonObject{{QStringLiteral("recordingSeconds"), recordingSeconds},
                                           {QStringLiteral("batteryHours"), batteryHours},
                                           {QStringLiteral("taskFile"), taskFileValue}})
                     .toJson(QJsonDocument::Compact) +
                 '\n');
    else if (!options.isSet(kDryRun))
        writeOut(line("taskFile", taskFileValue));
    return kExitOk;
}

const CliCommand kWriteTask{
    QStringLiteral("write-task"),
    QStringLiteral("FILE [--dry-run]"),
    QStringLiteral("Check a task, write it to the logger and read it back."),
    QStringLiteral(
        "FILE is a task file (.tsk, as archived in bakhyr) or a JSON object with the keys the task command "
        "prints (times as \"yyyy-MM-dd HH:mm:ss\"; a key left out or null keeps what the logger holds, "
        "except \"stop\": null means no stop moment).\n"
        "The task is loaded onto the task the logger holds and checked as the task page checks it; a task "
        "that fails prints the reason and nothing is sent (exit 3). Then it prints the estimates "
        "(recordingSeconds, batteryHours), writes the task (progress on stderr), archives it as a task file "
        "in bakhyr, reads the logger again and prints the task file's path (taskFile) once the logger holds "
        "what was written. With --json one object with recordingSeconds, batteryHours and taskFile.\n"
        "A write that gets no answer for 20 s ends with exit 3 (the logger may be left stopped); --timeout "
        "bounds "
        "the read-back. Passing the command is the confirmation: nothing is asked. With syncClock the "
        "logger's clock is "
        "set as part of the write. --dry-run still connects, since the checks need the logger's memory "
        "and file list, but sends no task and archives nothing (taskFile null)."),
    {{kDryRun, QStringLiteral("Check the task and print the estimates; write nothing.")}},
    1,
    1,
    writeTask};

} // namespace

const CliCommand& writeTaskCommand() {
    return kWriteTask;
}

} // namespace pelago
