#pragma once

#include <QCommandLineOption>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace pelago {

class CliOptions;

// One command of pelago-cli: its name, what it takes and its own options (the global ones are
// CliOptions' business), and what runs it.
struct CliCommand {
    QString name;
    QString synopsis; // what follows the name in the usage: "RAWFILE [--out FILE]"
    QString summary;  // its line in the list of commands
    QString details;  // more for "COMMAND --help"; may be empty
    QList<QCommandLineOption> options;
    int minArguments = 0;
    int maxArguments = 0; // -1: no limit
    int (*run)(const CliOptions& options) = nullptr;
    bool drawsPictures = false; // needs fonts and painting, so a GUI application (without a display)
};

// The command line, parsed once: the global options, accepted before and after the command word,
// the command, its own options and its arguments.
class CliOptions {
  public:
    enum class Model { A, B };
    static constexpr double kDefaultTimeoutS = 20.0;

    // Parses the arguments (the program name first) against `commands`. False on bad usage, with
    // the reason in `error`; usage() then shows what fits (the command's usage once it is known).
    bool parse(const QStringList& arguments, const QList<const CliCommand*>& commands, QString* error);

    bool helpRequested() const { return help_; }
    // The usage of the command given, else of the whole program.
    QString usage() const;

    const CliCommand* command() const { return command_; } // null when none was given
    QStringList arguments() const { return arguments_; }   // the command's arguments
    bool isSet(const QString& option) const { return set_.contains(option); }
    QString value(const QString& option) const { return values_.value(option); }

    QString home() const { return home_; } // empty: PELAGO_HOME, else the executable's folder
    QString port() const { return port_; } // empty: the automatic search
    Model model() const { return model_; }
    bool json() const { return json_; }
    bool verbose() const { return verbose_; }
    int timeoutMs() const { return timeoutMs_; }
    QString language() const { return language_; } // empty: the language the window last used

  private:
    bool readGlobalValues(const QCommandLineParser& parser, QString* error);

    QList<const CliCommand*> commands_;
    const CliCommand* command_ = nullptr;
    QStringList arguments_;
    QSet<QString> set_;
    QHash<QString, QString> values_;
    bool help_ = false;
    QString home_;
    QString port_;
    Model model_ = Model::B;
    bool json_ = false;
    bool verbose_ = false;
    int timeoutMs_ = int(kDefaultTimeoutS * 1000);
    QString language_;
};

// The options every command takes, in the order the usage lists them.
const QList<QCommandLineOption>& cliGlobalOptions();
// The closing paragraph of every usage: what the exit statuses mean.
extern const char* const kCliExitText;

// Reports a usage error: the reason, then the usage, on stderr. Returns the exit status for it.
int usageError(const CliOptions& options, const QString& error);

} // namespace pelago
