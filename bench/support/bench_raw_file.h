#pragma once

#include <QString>

namespace pelago::bench {

// The logger's clock at the start of the record buildRawFile writes.
constexpr qint64 kRawFileStart = 770000000;

// Writes home/bakhyr/PB0042/bench.hyr: a continuous 2 Hz pressure and temperature (wave) record on
// the large memory, built with the virtual logger's memory builder, of at least `megabytes` MB.
// Returns its path, or an empty string when it could not be written.
QString buildRawFile(const QString& home, qint64 megabytes);

} // namespace pelago::bench
