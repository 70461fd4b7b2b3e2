#pragma once

#include "cli_options.h"

namespace pelago {

// "ports": the ports the automatic search tries. "info": connects and prints the logger's identity
// and state.
const CliCommand& portsCommand();
const CliCommand& infoCommand();

} // namespace pelago
