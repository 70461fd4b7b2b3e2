// pelago-cli: the logger without windows. Results go to stdout, progress and errors to stderr.
#include "cli_commands.h"
#include "cli_docs.h"
#include "cli_options.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

#include "cli_output.h"

using namespace pelago;

int main(int argc, char** argv) {
    // The command decides the kind of application: pictures need fonts, which need a GUI
    // application, here always on the offscreen platform.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The build makes the completion and the manual page from the option tables.
    if (arguments.value(1) == QLatin1String("--print-completion")) {
        cli::writeOut(bashCompletion(cliCommands()).toUtf8());
        return cli::kExitOk;
    }
    if (arguments.value(1) == QLatin1String("--print-man")) {
        cli::writeOut(manPage(cliCommands(), QStringLiteral(PELAGO_VERSION)).toUtf8());
        return cli::kExitOk;
    }
    CliOptions options;
    QString error;
    const bool parsed = options.parse(arguments, cliCommands(), &error);
    std::unique_ptr<QCoreApplication> app;
    if (parsed && options.command() && options.command()->drawsPictures && !options.helpRequested()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("pelago-cli"));

    if (!parsed) return usageError(options, error);
    if (options.helpRequested()) {
        cli::writeOut(options.usage().toUtf8());
        return cli::kExitOk;
    }
    return options.command()->run(options);
}
