#include "cli_options.h"

#include <QCommandLineParser>

namespace pelago {

namespace {
constexpr double kMaxTimeoutS = 24 * 3600.0;

const char* const kCommandsText = "\nCommands:\n"
                                  "  ports  List the ports the automatic search tries, one per line.\n"
                                  "  info   Connect, read the logger's identity and state, print them.\n"
                                  "  list   Connect and print the logger's file list.\n"
                                  "  download N... | --all [--fast] | --memory  Download files into bakhyr, print each path.\n"
                                  "  export RAWFILE [--out FILE]  Make the data CSV of a raw file, print its path.\n"
                                  "  waves DATAFILE [options]  Compute the wave statistics, print the result paths.\n"
                                  "  COMMAND --help shows a command's own options.\n"
                                  "\nExit status: 0 done, 1 bad usage, 2 no logger answered in time, 3 the command failed.\n";
} // namespace

bool CliOptions::parse(const QStringList& arguments, QString* error) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Reads the tide and wave logger without windows."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Application folder (Dororo.ini, language files); default "
                                                 "PELAGO_HOME, else the program's folder."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Serial port or device path; without it the system's ports and "
                                                 "Dororo.ini CONFIG EXTRAPORTS are searched."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("Logger model A or B (default B)."),
                                   QStringLiteral("A|B"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print the result as JSON."));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Give up after this many seconds (default 20)."),
                                     QStringLiteral("SECONDS"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("Language file NAME.lag for the texts (default: the window's)."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption verbose({QStringLiteral("v"), QStringLiteral("verbose")},
                                     QStringLiteral("Also show the information log and status texts on stderr."));
    p.addOptions({help, home, port, model, json, timeout, language, verbose});
    p.addPositionalArgument(QStringLiteral("COMMAND"), QStringLiteral("ports, info, list, download, export or waves."));
    usage_ = p.helpText() +
             QString::fromLatin1(kCommandsText);

    if (!p.parse(arguments)) {
        *error = p.errorText();
        return false;
    }
    if (p.isSet(help)) {
        help_ = true;
        return true;
    }

    const QStringList positional = p.positionalArguments();
    if (positional.isEmpty()) {
        *error = QStringLiteral("no command given");
        return false;
    }
    if (positional.size() > 1) {
        *error = QStringLiteral("unexpected argument: %1").arg(positional.at(1));
        return false;
    }
    if (positional.first() == QLatin1String("ports")) command_ = Command::Ports;
    else if (positional.first() == QLatin1String("info")) command_ = Command::Info;
    else {
        *error = QStringLiteral("unknown command: %1").arg(positional.first());
        return false;
    }

    if (p.isSet(model)) {
        const QString m = p.value(model).toUpper();
        if (m == QLatin1String("A")) model_ = Model::A;
        else if (m == QLatin1String("B")) model_ = Model::B;
        else {
            *error = QStringLiteral("bad value for --model: %1 (A or B)").arg(p.value(model));
            return false;
        }
    }
    if (p.isSet(timeout)) {
        bool ok = false;
        const double seconds = p.value(timeout).toDouble(&ok);
        if (!ok || !(seconds > 0.0) || seconds > kMaxTimeoutS) {
            *error = QStringLiteral("bad value for --timeout: %1").arg(p.value(timeout));
            return false;
        }
        timeoutMs_ = int(seconds * 1000.0);
    }
    home_ = p.value(home);
    port_ = p.value(port);
    if (p.isSet(port) && port_.size() <= 1) {
        *error = QStringLiteral("bad value for --port: \"%1\"").arg(port_);
        return false;
    }
    language_ = p.value(language);
    json_ = p.isSet(json);
    verbose_ = p.isSet(verbose);
    return true;
}

} // namespace pelago
