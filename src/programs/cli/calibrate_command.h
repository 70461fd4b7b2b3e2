#pragma once

#include "cli_options.h"

namespace pelago {

// "calibrate": sets the logger's pressure and temperature display offsets (or resets them) and
// prints the next live reading.
const CliCommand& calibrateCommand();

} // namespace pelago
