#pragma once

#include "cli_options.h"

namespace pelago {

// "plot FILE --out F.png|F.svg": the overview chart of a raw file or data CSV drawn to a file.
const CliCommand& plotCommand();

} // namespace pelago
