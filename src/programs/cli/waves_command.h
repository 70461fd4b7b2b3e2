#pragma once

#include <QStringList>

namespace pelago {

// "pelago-cli waves DATAFILE [--density --gravity --offset --seabed --interval]": the wave
// calculation of the calculator program on a data CSV (a raw .hyr file is exported first); writes
// <base>_wave.csv and <base>_sea.csv beside the data file and prints their paths.
// Whether the arguments ask for it (the first command word is "waves").
bool wavesRequested(const QStringList& arguments);
int runWavesCommand(const QStringList& arguments);

} // namespace pelago
