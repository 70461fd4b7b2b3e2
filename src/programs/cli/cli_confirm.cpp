#include "cli_confirm.h"

#include "cli_options.h"

namespace pelago::cli {

QCommandLineOption yesOption(const QString& confirms) {
    // Called while the command tables are built: no other file's constants here.
    return {QStringLiteral("yes"), QStringLiteral("Confirm that %1.").arg(confirms)};
}

std::optional<int> refuseUnconfirmed(const CliOptions& options, const QString& consequence) {
    if (options.isSet(QStringLiteral("yes"))) return std::nullopt;
    return usageError(options, QStringLiteral("%1: confirm with --yes").arg(consequence));
}

} // namespace pelago::cli
