#pragma once

#include <QString>
#include <QStringList>

namespace pelago {

// What the command line asked for: one command with the global options around it.
class CliOptions {
public:
    enum class Command { Ports, Info };
    enum class Model { A, B };
    static constexpr double kDefaultTimeoutS = 20.0;

    // Parses the arguments (the program name first). False on bad usage, with the reason in `error`.
    bool parse(const QStringList& arguments, QString* error);

    bool helpRequested() const { return help_; }
    // The usage text the help option and every usage error show.
    QString usage() const { return usage_; }

    Command command() const { return command_; }
    QString home() const { return home_; } // empty: PELAGO_HOME, else the executable's folder
    QString port() const { return port_; } // empty: the automatic search
    Model model() const { return model_; }
    bool json() const { return json_; }
    bool verbose() const { return verbose_; }
    int timeoutMs() const { return timeoutMs_; }
    QString language() const { return language_; } // empty: the language the window last used

private:
    QString usage_;
    bool help_ = false;
    Command command_ = Command::Info;
    QString home_;
    QString port_;
    Model model_ = Model::B;
    bool json_ = false;
    bool verbose_ = false;
    int timeoutMs_ = int(kDefaultTimeoutS * 1000);
    QString language_;
};

} // namespace pelago
