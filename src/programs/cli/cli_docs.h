#pragma once

#include "cli_options.h"

#include <QList>
#include <QString>

namespace pelago {

// The bash completion and the manual page of pelago-cli, both made from the same command and option
// tables as the usage, so that neither can drift from what the parser accepts.
QString bashCompletion(const QList<const CliCommand*>& commands);
QString manPage(const QList<const CliCommand*>& commands, const QString& version);

} // namespace pelago
