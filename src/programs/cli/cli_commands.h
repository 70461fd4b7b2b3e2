#pragma once

#include "cli_options.h"

#include <QList>

namespace pelago {

// Every command of pelago-cli, in the order the usage lists them.
const QList<const CliCommand*>& cliCommands();

} // namespace pelago
