#pragma once

#include <QCommandLineOption>
#include <QString>

#include <optional>

namespace pelago {

class CliOptions;

// Commands that cannot be undone run only with --yes: nothing is asked on the command line.
namespace cli {

// The --yes option for a command's table; `confirms` says what it allows.
QCommandLineOption yesOption(const QString& confirms);
// Empty when --yes was given; otherwise the usage error "<consequence>: confirm with --yes" has
// been reported and its exit status is returned.
std::optional<int> refuseUnconfirmed(const CliOptions& options, const QString& consequence);

} // namespace cli
} // namespace pelago
