#pragma once

#include "cli_options.h"

namespace pelago {

// "live": connects and prints one live reading per second until the count is reached or Ctrl-C.
const CliCommand& liveCommand();

} // namespace pelago
