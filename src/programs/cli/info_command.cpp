/*
 * Provides two read-only subcommands, one listing the ports and one describing the connected
 * logger. The port list needs nothing but the settings path, while the description loads the full
 * context, runs a connection and turns the state left in the session into an InstrumentReport.
 * Both choose between JSON and plain text at the moment of writing.
 */
#include "info_command.h"

#include "cli_context.h"
#include "cli_options.h"
#include "connect_runner.h"
#include "instrument_report.h"

#include "link/port_list.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "cli_output.h"

namespace pelago {

namespace {

using namespace cli;

int printPorts(const CliOptions& options) {
    // The context is not loaded here, so the list can be printed without a profile or texts. The
    // temporary lives until the end of the statement, long enough for the path taken from it.
    const QStringList ports = listPorts(CliContext(options).folder().settingsPath());
    // With no ports JSON still prints an empty array, while the plain form prints nothing at all,
    // not even a blank line.
    if (options.json())
        writeOut(QJsonDocument(QJsonArray::fromStringList(ports)).toJson(QJsonDocument::Compact) + '\n');
    else if (!ports.isEmpty())
        writeOut((ports.join(u'\n') + u'\n').toUtf8());
    return kExitOk;
}

int printInfo(const CliOptions& options) {
    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);
    ConnectRunner runner(context.profile(), context.settings(), context.texts(),
                         context.folder().settingsPath());
    // The report below reads what the connection left in the session, so it is built only after
    // the status is known to be good.
    if (const int status = runConnection(runner, options); status != kExitOk) return status;
    const InstrumentReport report(runner.session().instrument(), runner.session().task(), context.texts());
    writeOut(options.json() ? report.json() : report.text().toUtf8());
    return kExitOk;
}

const CliCommand kPorts{
    QStringLiteral("ports"),
    QString(),
    QStringLiteral("List the ports the automatic search tries, one per line."),
    QStringLiteral("The system's serial ports, then Dororo.ini CONFIG EXTRAPORTS; with --json an "
                   "array of strings."),
    {},
    0,
    0,
    printPorts};

const CliCommand kInfo{QStringLiteral("info"),
                       QString(),
                       QStringLiteral("Connect, read the logger's identity and state, print them."),
                       QStringLiteral("One \"caption: value\" line per field, or with --json one object."),
                       {},
                       0,
                       0,
                       printInfo};

} // namespace

const CliCommand& portsCommand() {
    return kPorts;
}
const CliCommand& infoCommand() {
    return kInfo;
}

} // namespace pelago
