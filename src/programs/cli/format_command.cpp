/*
 * Erases the logger's memory on request and reports how long that took. Once the confirmation is
 * given and a service session is open, MemoryFormat runs the job while a handler on the session's
 * FormatWait records whether the logger came back. The end of the wait and the success of the
 * format are separate matters: closeRequested ends the first, the recorded flag decides the
 * second.
 */
#include "format_command.h"

#include "cli_confirm.h"
#include "cli_context.h"
#include "cli_output.h"
#include "cli_result.h"
#include "connect_runner.h"
#include "service_session.h"

#include "service/memory_format.h"

#include <QElapsedTimer>

#include <limits>

namespace pelago {

namespace {

using namespace cli;

int format(const CliOptions& options) {
    if (const auto refused =
            refuseUnconfirmed(options, QStringLiteral("format erases every file in the logger")))
        return *refused;
    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);
    ConnectRunner service(context.profile(), context.settings(), context.texts(),
                          context.folder().settingsPath());
    if (const int status = openServiceSession(service, options); status != kExitOk) return status;

    // Works on the runner's session and journal, so it is declared after the runner and destroyed
    // before it.
    MemoryFormat formatting(service.session(), service.journal());
    // closeRequested also arrives when the estimate gives up, so this flag is what tells a logger
    // that answered from one that stayed silent.
    bool answered = false;
    QObject::connect(&service.session().formatWait(), &FormatWait::loggerAnswered, &service,
                     [&] { answered = true; });
    QObject::connect(&formatting, &MemoryFormat::progressChanged, &service, [&](const QString& percent, int) {
        if (options.verbose()) note(QStringLiteral("formatting: about %1").arg(percent));
    });
    QElapsedTimer elapsed;
    note(QStringLiteral("formatting the memory"));
    // The estimate gives up on its own (160 s after it passed 98 %): that is the bound of the wait.
    service.waitFor(&formatting, &MemoryFormat::closeRequested, std::numeric_limits<int>::max(), [&] {
        // The clock starts right before the format itself, which leaves the time spent connecting
        // out of the result.
        elapsed.start();
        formatting.start();
    });
    // Progress is stopped and the session made quiet before the outcome is examined, so both
    // happen whether the logger answered or not.
    formatting.stopProgress();
    service.session().quiet();
    if (!answered) {
        note(QStringLiteral("the logger did not answer again after the format"));
        return kExitFailed;
    }
    // Dividing by 1000.0 keeps the fraction: 83456 ms becomes 83.456, which JSON carries as it is
    // and the plain line rounds to 83.5.
    const double seconds = elapsed.elapsed() / 1000.0;
    writeResult(options, {{QStringLiteral("seconds"), seconds}},
                QStringLiteral("formatted in %1 s\n").arg(seconds, 0, 'f', 1));
    return kExitOk;
}

const CliCommand kFormat{
    QStringLiteral("format"),
    QStringLiteral("--yes"),
    QStringLiteral("Erase the logger's whole memory; print the time it took."),
    QStringLiteral("Every recorded file is lost. Sends the format command three times, then asks for the "
                   "logger's identity until it answers again. Refuses without --yes. With --json one object "
                   "with seconds."),
    {yesOption(QStringLiteral("every file in the logger may be erased"))},
    0,
    0,
    format};

} // namespace

const CliCommand& formatCommand() {
    return kFormat;
}

} // namespace pelago
