#pragma once

#include <QStringList>

namespace pelago {

// "pelago-cli export RAWFILE [--out FILE]": the data CSV of a raw file, made as the window makes it
// (same path in H_recoder, an existing one reused) or written to FILE; prints the CSV's path.
// Whether the arguments ask for it (the first command word is "export").
bool exportRequested(const QStringList& arguments);
int runExportCommand(const QStringList& arguments);

} // namespace pelago
