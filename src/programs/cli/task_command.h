#pragma once

#include "cli_options.h"

namespace pelago {

// "task": connects and prints the recording task the logger holds.
const CliCommand& taskCommand();

} // namespace pelago
