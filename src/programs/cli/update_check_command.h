#pragma once

#include "cli_options.h"

namespace pelago {

// "update-check [--json]": the running version, the update server's version and whether an update
// is offered; exit 3 when the server cannot be reached or names no version. Installed, a later
// version is left to the package manager, and stderr says so.
const CliCommand& updateCheckCommand();

} // namespace pelago
