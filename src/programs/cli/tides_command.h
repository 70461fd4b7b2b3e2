#pragma once

#include "cli_options.h"

namespace pelago {

// "tides DATAFILE [--constituents auto|M2,S2,…] [--latitude DEG] [--utc-offset ±HH:MM]
// [--interval MIN]": harmonic analysis of the depth of a data CSV (a raw .hyr file is exported
// first). Writes <base>_constituents.csv and <base>_tide.csv beside the data file; prints the
// constituent table (CSV, or JSON with --json).
const CliCommand& tidesCommand();

// "tide-predict CONSTITUENTS.csv --from T --to T [--step 10m] [--utc-offset ±HH:MM]": the tide of
// a constituent table at regular times, as "time,level" lines.
const CliCommand& tidePredictCommand();

} // namespace pelago
