/*
 * Generates the bash completion script and the manual page as text from the command tables and the
 * global options. Both outputs take the dashes of option names from one helper. bashCompletion()
 * puts fixed script text around generated word lists and case branches; manPage() puts roff
 * requests around table text that roff() has escaped first. Both return the finished string and
 * leave writing it to the caller.
 */
#include "cli_docs.h"

#include <QRegularExpression>

namespace pelago {

namespace {

QString spelling(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// With valuedOnly the result is limited to options that take a value. An option with two names
// gives two words, such as -v and --verbose, and a name shared by several commands is kept once.
QStringList spellings(const QList<QCommandLineOption>& options, bool valuedOnly) {
    QStringList words;
    for (const QCommandLineOption& option : options)
        if (!valuedOnly || !option.valueName().isEmpty())
            for (const QString& name : option.names())
                words << spelling(name);
    words.removeDuplicates();
    return words;
}

// The words a value may be when its name lists them ("A|B"); empty when it is free.
QStringList valueChoices(const QCommandLineOption& option) {
    // At least one bar is required: "A|B" matches and gives A and B, while "DIR" does not and
    // gives an empty list. The allowed characters leave out blanks and quotes, so the choices can
    // go into compgen's quoted word list unescaped.
    static const QRegularExpression choices(QStringLiteral("^[A-Za-z0-9_.-]+(\\|[A-Za-z0-9_.-]+)+$"));
    return choices.match(option.valueName()).hasMatch() ? option.valueName().split(u'|') : QStringList();
}

// What completes the value of each option that takes one: its choices, folders or files; numbers
// and names have nothing to offer.
QString valueCases(const QList<QCommandLineOption>& options) {
    QString text;
    // Names that already have a branch. The shell runs the first branch that matches, so a second
    // one for the same name would never be reached; when two commands share an option name, the
    // first in the list decides how its value completes.
    QStringList seen;
    for (const QCommandLineOption& option : options) {
        if (option.valueName().isEmpty()) continue;
        QStringList names;
        for (const QString& name : option.names())
            if (!seen.contains(spelling(name))) names << spelling(name);
        if (names.isEmpty()) continue;
        seen << names;
        const QStringList choices = valueChoices(option);
        QString reply;
        if (!choices.isEmpty())
            reply = QStringLiteral("compgen -W \"%1\" -- \"$cur\"").arg(choices.join(u' '));
        else if (option.valueName() == QLatin1String("DIR"))
            reply = QStringLiteral("compgen -d -- \"$cur\"");
        else if (option.valueName() == QLatin1String("FILE") || option.valueName() == QLatin1String("PATH"))
            reply = QStringLiteral("compgen -f -- \"$cur\"");
        // An empty reply still needs a branch that returns: without it the script would run on
        // past the case and offer commands or files where a number or name is due.
        if (reply.isEmpty()) {
            text += QStringLiteral("  %1)\n    COMPREPLY=()\n    return\n    ;;\n").arg(names.join(u'|'));
            continue;
        }
        text +=
            QStringLiteral("  %1)\n    COMPREPLY=($(%2))\n    return\n    ;;\n").arg(names.join(u'|'), reply);
    }
    return text;
}

// Text for the manual page: backslashes and leading dots or quotes must not act as requests.
QString roff(const QString& text) {
    QString out = text;
    // Backslashes go first, or those that the next replacement adds would be escaped again: a-b
    // becomes a\-b, and a\b becomes a\eb.
    out.replace(u'\\', QStringLiteral("\\e"));
    out.replace(u'-', QStringLiteral("\\-"));
    QStringList lines = out.split(u'\n');
    // This is done line by line, as a break inside the text starts a new roff line too. The mark
    // \& takes no room on the page.
    for (QString& line : lines)
        if (line.startsWith(u'.') || line.startsWith(u'\'')) line.prepend(QStringLiteral("\\&"));
    return lines.join(QStringLiteral("\n.br\n"));
}

QString manOptions(const QList<QCommandLineOption>& options) {
    QString text;
    for (const QCommandLineOption& option : options) {
        QStringList names;
        for (const QString& name : option.names())
            names << QStringLiteral("\\fB%1\\fR").arg(roff(spelling(name)));
        // --port with PATH gives \fB\-\-port\fR \fIPATH\fR. The font marks are added after roff(),
        // which would otherwise escape their backslashes.
        QString head = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            head += QStringLiteral(" \\fI%1\\fR").arg(roff(option.valueName()));
        text += QStringLiteral(".TP\n%1\n%2\n").arg(head, roff(option.description()));
    }
    return text;
}

} // namespace

QString bashCompletion(const QList<const CliCommand*>& commands) {
    QStringList names;
    QList<QCommandLineOption> allOptions = cliGlobalOptions();
    for (const CliCommand* command : commands) {
        names << command->name;
        allOptions += command->options;
    }
    QString perCommand;
    // A branch starts its words with a blank because they are appended to the global options,
    // which end without one.
    for (const CliCommand* command : commands)
        if (!command->options.isEmpty())
            perCommand += QStringLiteral("  %1) options+=\" %2\" ;;\n")
                              .arg(command->name, spellings(command->options, false).join(u' '));

    // The blanks around %2 let the script test for a whole word: " --home " is found, " --ho " is
    // not. The three texts go in with one arg() call, so a percent sign inside one is not taken
    // for a placeholder.
    QString text = QStringLiteral("# bash completion for pelago-cli, made from its option tables\n"
                                  "_pelago_cli() {\n"
                                  "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                                  "  local commands=\"%1\"\n"
                                  "  local valued=\" %2 \"\n"
                                  "  local options=\"%3\"\n"
                                  "  case \"$prev\" in\n")
                       .arg(names.join(u' '), spellings(allOptions, true).join(u' '),
                            spellings(cliGlobalOptions(), false).join(u' '));
    text += valueCases(allOptions);
    // The loop uses the valued list to step over option values: in "pelago-cli --port x info" the
    // word x is skipped and info becomes the command.
    text += QStringLiteral(
        "  esac\n"
        "  # The command word: the first word that is neither an option nor an option's value.\n"
        "  local command= i\n"
        "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "    local word=${COMP_WORDS[i]}\n"
        "    if [[ $valued == *\" $word \"* ]]; then\n"
        "      ((i++))\n"
        "    elif [[ $word != -* ]]; then\n"
        "      command=$word\n"
        "      break\n"
        "    fi\n"
        "  done\n"
        "  case \"$command\" in\n");
    text += perCommand;
    text += QStringLiteral("  esac\n"
                           "  if [[ $cur == -* ]]; then\n"
                           "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
                           "  elif [[ -z $command ]]; then\n"
                           "    COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
                           "  else\n"
                           "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                           "  fi\n"
                           "}\n"
                           "complete -o filenames -F _pelago_cli pelago-cli\n");
    return text;
}

QString manPage(const QList<const CliCommand*>& commands, const QString& version) {
    QString text = QStringLiteral(".TH PELAGO\\-CLI 1 \"\" \"Pelago %1\" \"User Commands\"\n"
                                  ".SH NAME\n"
                                  "pelago\\-cli \\- read the tide and wave logger without windows\n"
                                  ".SH SYNOPSIS\n"
                                  ".B pelago\\-cli\n"
                                  "[\\fIglobal options\\fR] \\fICOMMAND\\fR [\\fIcommand options\\fR] "
                                  "[\\fIarguments\\fR]\n"
                                  ".SH DESCRIPTION\n"
                                  "Drives the logger on a serial line without windows, for scripts. Results "
                                  "go to standard output (text, or JSON with \\fB\\-\\-json\\fR), progress "
                                  "and errors to standard error.\n"
                                  ".SH COMMANDS\n")
                       .arg(roff(version));
    for (const CliCommand* command : commands) {
        text += QStringLiteral(".TP\n\\fB%1\\fR %2\n%3\n")
                    .arg(roff(command->name), roff(command->synopsis), roff(command->summary));
        if (!command->details.isEmpty()) text += QStringLiteral(".br\n%1\n").arg(roff(command->details));
        if (!command->options.isEmpty())
            text += QStringLiteral(".RS\n") + manOptions(command->options) + QStringLiteral(".RE\n");
    }
    text += QStringLiteral(".SH GLOBAL OPTIONS\nAccepted before and after the command.\n");
    text += manOptions(cliGlobalOptions());
    // The exit text begins and ends with a newline for the usage; trimmed() removes them, since
    // roff() would turn them into .br requests.
    text += QStringLiteral(".SH EXIT STATUS\n%1\n").arg(roff(QString::fromLatin1(kCliExitText).trimmed()));
    text += QStringLiteral(
        ".SH ENVIRONMENT\n"
        ".TP\n\\fBPELAGO_HOME\\fR\n"
        "The application folder, unless \\fB\\-\\-home\\fR names one.\n"
        ".TP\n\\fBXDG_DATA_HOME\\fR\n"
        "An installed program keeps its application folder in \\fI$XDG_DATA_HOME/pelago/PelagoA\\fR or "
        "\\fIPelagoB\\fR (default \\fI~/.local/share/pelago\\fR).\n"
        ".SH FILES\n"
        ".TP\n\\fIDororo.ini\\fR, \\fIdororo.d\\fR\n"
        "Settings and the state the window keeps, in the application folder.\n"
        ".TP\n\\fIbakhyr/\\fR, \\fIH_recoder/\\fR\n"
        "Downloaded raw files and exported results.\n");
    return text;
}

} // namespace pelago
