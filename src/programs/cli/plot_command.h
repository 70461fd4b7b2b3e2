#pragma once

#include "cli_options.h"

namespace pelago {

// "plot FILE --out F.png|F.svg": the overview chart of a raw file or data CSV drawn to a file.
const CliCommand& plotCommand();
// "plot-waves BASE --out F.png|F.svg": the wave results over time (and one window) drawn to a file.
const CliCommand& plotWavesCommand();

} // namespace pelago
