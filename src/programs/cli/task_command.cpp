/*
 * Connects, reads the recording task out of the session and prints it together with an estimate.
 * The estimate is worked out from the task, the instrument, the profile and the texts, so it can
 * be made only after a good connection.
 */
#include "task_command.h"

#include "cli_context.h"
#include "cli_output.h"
#include "connect_runner.h"
#include "task_report.h"

#include "task/task_estimate.h"

namespace pelago {

namespace {

using namespace cli;

int printTask(const CliOptions& options) {
    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);
    ConnectRunner runner(context.profile(), context.settings(), context.texts(),
                         context.folder().settingsPath());
    if (const int status = runConnection(runner, options); status != kExitOk) return status;
    Session& session = runner.session();
    const TaskEstimate estimate = estimateTask(session.task(), estimateLoggerOf(session.instrument()),
                                               context.profile(), context.texts());
    // The report takes the address of the estimate, which must therefore live as long as the
    // report does.
    const TaskReport report(session.task(), &estimate);
    // Both forms are already UTF-8 bytes, so they are written without conversion.
    writeOut(options.json() ? report.json() : report.text());
    return kExitOk;
}

const CliCommand kTask{
    QStringLiteral("task"),
    QString(),
    QStringLiteral("Connect and print the recording task the logger holds."),
    QStringLiteral("One \"key: value\" line per field, or with --json one object; fields the "
                   "work mode does not use are null."),
    {},
    0,
    0,
    printTask};

} // namespace

const CliCommand& taskCommand() {
    return kTask;
}

} // namespace pelago
