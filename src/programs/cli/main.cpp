// pelago-cli: the logger without windows. Results go to stdout, progress and errors to stderr.
#include "cli_commands.h"
#include "cli_options.h"

#include <QCoreApplication>

#include "cli_output.h"

using namespace pelago;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelago-cli"));

    CliOptions options;
    QString error;
    if (!options.parse(QCoreApplication::arguments(), cliCommands(), &error))
        return usageError(options, error);
    if (options.helpRequested()) {
        cli::writeOut(options.usage().toUtf8());
        return cli::kExitOk;
    }
    return options.command()->run(options);
}
