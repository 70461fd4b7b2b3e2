#pragma once

#include "cli_options.h"

namespace pelago {

// "conductivity": prints the conductivity calibration polynomial the logger holds, or writes a new one.
const CliCommand& conductivityCommand();

} // namespace pelago
