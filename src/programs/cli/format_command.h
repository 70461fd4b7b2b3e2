#pragma once

#include "cli_options.h"

namespace pelago {

// "format": erases the logger's memory and waits until it answers again.
const CliCommand& formatCommand();

} // namespace pelago
