#pragma once

#include "cli_options.h"

namespace pelago {

// "firmware": updates the logger's firmware through its boot loader and reads the new version back.
const CliCommand& firmwareCommand();

} // namespace pelago
