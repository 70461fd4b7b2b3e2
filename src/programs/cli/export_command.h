#pragma once

#include "cli_options.h"

namespace pelago {

// "export RAWFILE [--out FILE]": the data CSV of a raw file, made as the window makes it (same path
// in H_recoder, an existing one reused) or written to FILE; prints the CSV's path.
const CliCommand& exportCommand();

} // namespace pelago
