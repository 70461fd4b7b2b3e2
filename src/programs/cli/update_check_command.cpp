/*
 * Asks the configured server for its version, waits for the answer in a local event loop and
 * prints the running version, the server's version and whether it is offered. The asynchronous
 * check and a timer both end that loop, and the rest works on the one result they leave. The
 * values are printed before a failure is noted, so a caller gets them in the same form whether or
 * not the server answered.
 */
#include "update_check_command.h"

#include "cli_context.h"

#include "common/text_codec.h"
#include "shell/build_profile.h"
#include "update/update_addresses.h"
#include "update/update_check.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTimer>

#include "cli_output.h"

namespace pelago {

namespace {

using namespace cli;

int checkForUpdate(const CliOptions& options) {
    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);
    const QString running = context.profile().versionText;
    const update::UpdateAddresses addresses(context.settings().updateBase, context.profile().programName);

    update::CheckResult result;
    bool timedOut = false;
    if (addresses.configured()) {
        // Destroyed in reverse order: the loop first, then the check, then the network manager it
        // works with.
        QNetworkAccessManager network;
        update::UpdateCheck check(network);
        QEventLoop loop;
        // Connected before start() so that no answer is missed. The loop is the context object of
        // both lambdas, so neither can run once the loop they capture is gone.
        QObject::connect(&check, &update::UpdateCheck::finished, &loop,
                         [&](const update::CheckResult& found) {
                             result = found;
                             loop.quit();
                         });
        QTimer::singleShot(options.timeoutMs(), &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        // The timer is already armed, so its limit covers the whole check.
        check.start(addresses, running, context.settings().updateSigner);
        loop.exec();
        // A timeout wins over an answer that came in before the loop ended.
        if (timedOut) result = {};
    }

    const bool reached = result.state != update::State::FetchFailed;
    // The version text counts only in these two states; otherwise it is shown as null or "-".
    const bool hasServerVersion =
        result.state == update::State::Offered || result.state == update::State::NotLater;
    const bool offered = result.state == update::State::Offered;
    if (options.json()) {
        const QJsonObject object{
            {QStringLiteral("running"), running},
            {QStringLiteral("server"), hasServerVersion ? QJsonValue(result.info.version) : QJsonValue()},
            {QStringLiteral("offered"), offered}};
        writeOut(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
    } else {
        // A line break in the server's version would break the three-line form, so control
        // characters are taken out.
        writeOut(
            QStringLiteral("running: %1\nserver: %2\noffered: %3\n")
                .arg(running,
                     hasServerVersion ? withoutControlCharacters(result.info.version) : QStringLiteral("-"),
                     offered ? QStringLiteral("yes") : QStringLiteral("no"))
                .toUtf8());
    }
    // Tested first, as without an address nothing was asked and the messages below would mislead.
    if (!addresses.configured()) {
        note(QStringLiteral("no update server: Dororo.ini section SYSTEM has no UPDATEBASE"));
        return kExitFailed;
    }
    if (!reached) {
        // The limit is shown in seconds: 1500 ms prints as 1.5 s.
        note(timedOut ? QStringLiteral("%1 was not answered within %2 s")
                            .arg(addresses.infoFile().toString())
                            .arg(options.timeoutMs() / 1000.0)
                      : QStringLiteral("%1 could not be fetched").arg(addresses.infoFile().toString()));
        return kExitFailed;
    }
    note(update::verdictLine(result, context.texts()));
    // The server was reached but gave no version to compare: the verdict is noted, and the command
    // still fails.
    if (!hasServerVersion) {
        return kExitFailed;
    }
    // The server's text reaches a terminal: no escape sequence of its may act there.
    const QString serverNote = withoutControlCharacters(result.info.note);
    if (offered && !serverNote.isEmpty()) note(serverNote);
    // An installed program is replaced by the package manager, never by the main program's update.
    if (offered && context.folder().installed())
        note(update::packageManagerLine(withoutControlCharacters(result.info.version), context.texts()));
    return kExitOk;
}

const CliCommand kUpdateCheck{
    QStringLiteral("update-check"),
    QString(),
    QStringLiteral("Ask the update server whether a later version is offered."),
    QStringLiteral(
        "Prints the running version, the server's version and whether an update is offered "
        "(--json: \"running\", \"server\", \"offered\"). The server is Dororo.ini section "
        "SYSTEM key UPDATEBASE; exit 3 when it is not set, cannot be reached within --timeout or "
        "names no version (\"server\" is null then). Installed, stderr adds that a later version is "
        "to be installed with the system's package manager."),
    {},
    0,
    0,
    checkForUpdate};

} // namespace

const CliCommand& updateCheckCommand() {
    return kUpdateCheck;
}

} // namespace pelago
