/*
 * Turns the program's arguments into a command, its options and its arguments, and builds the
 * usage text from the same tables. parse() sorts the words itself to find the command, lets
 * QCommandLineParser check them against the global options and that command's own, and then stores
 * the results; readGlobalValues() checks the values, which the parser takes as plain text. Parse
 * once per object, as earlier results are not cleared.
 */
#include "cli_options.h"

#include "cli_output.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace pelago {

namespace {

// One day, 86400 s. In milliseconds that is 86400000, well inside an int, so the conversion of
// --timeout cannot overflow.
constexpr double kMaxTimeoutS = 24 * 3600.0;
constexpr qsizetype kOptionColumn = 26;

const QString kHelp = QStringLiteral("help");
const QString kHome = QStringLiteral("home");
const QString kPort = QStringLiteral("port");
const QString kModel = QStringLiteral("model");
const QString kJson = QStringLiteral("json");
const QString kTimeout = QStringLiteral("timeout");
const QString kLanguage = QStringLiteral("language");
const QString kVerbose = QStringLiteral("verbose");

} // namespace

// Built on the first call from the name constants above, so that call must not come from another
// file's static initialisation, when they may not be constructed yet.
const QList<QCommandLineOption>& cliGlobalOptions() {
    static const QList<QCommandLineOption> options{
        {{kHome},
         QStringLiteral("Application folder (Dororo.ini, dororo.d, language files, bakhyr, H_recoder); "
                        "default PELAGO_HOME, else the program's folder; installed, "
                        "$XDG_DATA_HOME/pelago/PelagoA or PelagoB."),
         QStringLiteral("DIR")},
        {{kPort},
         QStringLiteral("Serial port or device path; without it the system's ports and Dororo.ini CONFIG "
                        "EXTRAPORTS are searched."),
         QStringLiteral("PATH")},
        {{kModel}, QStringLiteral("Logger model A or B (default B)."), QStringLiteral("A|B")},
        {{kJson}, QStringLiteral("Print the result as JSON.")},
        {{kTimeout},
         QStringLiteral("Give up after this many seconds (default 20)."),
         QStringLiteral("SECONDS")},
        {{kLanguage},
         QStringLiteral("Texts from NAME.lag (default: the language the window last used, else chinese)."),
         QStringLiteral("NAME")},
        {{QStringLiteral("v"), kVerbose},
         QStringLiteral("Also show the information log and status texts on stderr.")},
        {{QStringLiteral("h"), kHelp}, QStringLiteral("Show the usage (of COMMAND when one is given).")},
    };
    return options;
}

namespace {

bool isNegativeNumber(const QString& argument) {
    bool number = false;
    argument.toDouble(&number);
    return number && argument.startsWith(u'-');
}

QString spelling(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QString optionLines(const QList<QCommandLineOption>& options) {
    QString text;
    for (const QCommandLineOption& option : options) {
        QStringList names;
        for (const QString& name : option.names())
            names << spelling(name);
        QString left = QStringLiteral("  ") + names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty()) left += u' ' + option.valueName();
        // The comparison is strict so that at least one blank separates the two parts. "
        // --timeout SECONDS" has 19 characters and is padded to 26; a left part of 26 or more
        // sends the description to the next line, at the same column.
        text += left.size() < kOptionColumn ? left.leftJustified(kOptionColumn)
                                            : left + u'\n' + QString(kOptionColumn, u' ');
        text += option.description() + u'\n';
    }
    return text;
}

} // namespace

const char* const kCliExitText =
    "\nExit status: 0 done, 1 bad usage, 2 no logger answered in time, 3 the command "
    "failed.\n";

bool CliOptions::parse(const QStringList& arguments, const QList<const CliCommand*>& commands,
                       QString* error) {
    // Stored before anything can fail, because usage() lists the commands after an error. Only
    // pointers are kept, so the tables must outlive this object.
    commands_ = commands;
    // The command word: the first argument that is neither an option nor the value of one.
    QSet<QString> valued;
    // The command is not known yet, so value-taking options are gathered from all the tables. A
    // name that takes a value in one command must therefore not be a plain switch in another, or
    // the word after the switch would be taken for its value.
    for (const QCommandLineOption& option : cliGlobalOptions())
        if (!option.valueName().isEmpty())
            for (const QString& name : option.names())
                valued << spelling(name);
    for (const CliCommand* command : commands)
        for (const QCommandLineOption& option : command->options)
            if (!option.valueName().isEmpty())
                for (const QString& name : option.names())
                    valued << spelling(name);
    // A negative number is an argument, not a cluster of short options: "download -1" reaches the
    // command's own check. The parser takes the arguments after "--", in their order.
    QStringList flags{arguments.value(0)};
    QStringList positional;
    bool valueMissing = false;
    // "--json download -1 --port X" gives the flags --json, --port, X and the arguments download,
    // -1. A lone dash counts as an argument. The word after a valued option is taken as it stands,
    // so in "--timeout -5" the -5 is the value; "--port=X" is one word and takes nothing with it.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--")) {
            positional += arguments.mid(i + 1);
            break;
        }
        if (a.startsWith(u'-') && a.size() > 1 && !isNegativeNumber(a)) {
            flags << a;
            if (valued.contains(a)) {
                if (i + 1 < arguments.size())
                    flags << arguments.at(++i);
                else
                    valueMissing = true;
            }
            continue;
        }
        positional << a;
    }
    const QString word = positional.value(0);
    for (const CliCommand* command : commands)
        if (command->name == word) command_ = command;

    QCommandLineParser p;
    // Only the chosen command's options are added, so the parser rejects one that belongs to
    // another command alone.
    QList<QCommandLineOption> options = cliGlobalOptions();
    if (command_) options += command_->options;
    p.addOptions(options);
    // An option left without its value would take "--" as one: the parser is to say it is missing.
    if (!p.parse(valueMissing ? arguments : flags + QStringList{QStringLiteral("--")} + positional)) {
        *error = p.errorText();
        return false;
    }
    // Help comes before the checks on command and arguments, so "--help" alone succeeds, as does a
    // command that lacks its arguments. The command's options and the other global values are not
    // stored in that case.
    help_ = p.isSet(kHelp);
    if (help_) return true;
    if (word.isEmpty()) {
        *error = QStringLiteral("no command given");
        return false;
    }
    if (!command_) {
        *error = QStringLiteral("unknown command: %1").arg(word);
        return false;
    }
    arguments_ = p.positionalArguments().mid(1);
    if (arguments_.size() < command_->minArguments) {
        *error = QStringLiteral("%1 needs %2").arg(command_->name, command_->synopsis);
        return false;
    }
    // A negative limit skips the check. at(maxArguments) is the first argument too many: with a
    // limit of 0 it is index 0.
    if (command_->maxArguments >= 0 && arguments_.size() > command_->maxArguments) {
        *error = QStringLiteral("unexpected argument: %1").arg(arguments_.at(command_->maxArguments));
        return false;
    }
    // The key is the last of an option's names, so isSet() and value() must be asked with that
    // one. An absent option stays out of both containers and reads as an empty value.
    for (const QCommandLineOption& option : command_->options) {
        const QString name = option.names().constLast();
        if (!p.isSet(option)) continue;
        set_ << name;
        values_.insert(name, p.value(option));
    }
    return readGlobalValues(p, error);
}

bool CliOptions::readGlobalValues(const QCommandLineParser& p, QString* error) {
    json_ = p.isSet(kJson);
    verbose_ = p.isSet(kVerbose);
    home_ = p.value(kHome);
    port_ = p.value(kPort);
    language_ = p.value(kLanguage);
    if (p.isSet(kModel)) {
        const QString m = p.value(kModel);
        if (m.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
            model_ = Model::A;
        else if (m.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
            model_ = Model::B;
        else {
            *error = QStringLiteral("bad value for --model: %1 (A or B)").arg(m);
            return false;
        }
    }
    if (p.isSet(kTimeout)) {
        bool ok = false;
        const double seconds = p.value(kTimeout).toDouble(&ok);
        // Written as !(seconds > 0.0) to turn away NaN as well, which a test for seconds <= 0.0
        // would let through to the cast.
        if (!ok || !(seconds > 0.0) || seconds > kMaxTimeoutS) {
            *error = QStringLiteral("bad value for --timeout: %1 (seconds, above 0 and at most %2)")
                         .arg(p.value(kTimeout))
                         .arg(kMaxTimeoutS);
            return false;
        }
        timeoutMs_ = int(seconds * 1000.0);
    }
    // Without --port an empty name means the automatic search; once the option is given, an empty
    // or one-character name is refused instead of starting that search.
    if (p.isSet(kPort) && port_.size() <= 1) {
        *error = QStringLiteral("bad value for --port: \"%1\" (a port name or device path)").arg(port_);
        return false;
    }
    if (!home_.isEmpty() && !QFileInfo(home_).isDir()) {
        *error = QStringLiteral("no such folder: %1").arg(home_);
        return false;
    }
    return true;
}

QString CliOptions::usage() const {
    const QString global =
        QStringLiteral("\nGlobal options (before or after the command):\n") + optionLines(cliGlobalOptions());
    // command_ is set as soon as the word matches, so a later error in the options or arguments
    // shows that command's usage and not the list.
    if (command_) {
        QString text = QStringLiteral("Usage: pelago-cli [global options] %1 %2\n\n%3\n")
                           .arg(command_->name, command_->synopsis, command_->summary);
        if (!command_->details.isEmpty()) text += command_->details + u'\n';
        if (!command_->options.isEmpty())
            text += QStringLiteral("\nOptions of %1:\n").arg(command_->name) + optionLines(command_->options);
        return text + global + QString::fromLatin1(kCliExitText);
    }
    QString text = QStringLiteral("Usage: pelago-cli [global options] COMMAND [command options]\n\n"
                                  "Reads the tide and wave logger without windows.\n\nCommands:\n");
    // The summaries line up one blank after the longest command name.
    qsizetype column = 0;
    // The 3 is the two blanks in front plus the one behind: for calibrate, with 9 letters, the
    // column is 12.
    for (const CliCommand* command : commands_)
        column = std::max(column, command->name.size() + 3);
    for (const CliCommand* command : commands_)
        text += (QStringLiteral("  ") + command->name).leftJustified(column) + command->summary + u'\n';
    text += QStringLiteral("COMMAND --help shows the command's arguments and options.\n");
    return text + global + QString::fromLatin1(kCliExitText);
}

int usageError(const CliOptions& options, const QString& error) {
    cli::note(error);
    std::fputs(qPrintable(options.usage()), stderr);
    return cli::kExitUsage;
}

} // namespace pelago
