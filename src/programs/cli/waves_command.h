#pragma once

#include "cli_options.h"

#include <QString>

namespace pelago {

// "waves DATAFILE [--density --gravity --offset --seabed --interval --min-response --tail]": the wave
// calculation of the calculator program on a data CSV (a raw .hyr file is exported first); writes
// the zero-crossing and spectral result files beside the data file and prints the zero-crossing
// files' paths, or with --json every window's figures.
const CliCommand& wavesCommand();

// The line count of a data CSV (header included) for the burst schedule: the cached count beside
// it when the file holds that many lines, else the file's own count. `note` receives a line when
// the cache was wrong.
qint64 checkedLineCount(const QString& csvPath, QString* note);

// A data CSV's path without its extension: the base of the result files beside it.
QString basePathOf(const QString& csvPath);

} // namespace pelago
