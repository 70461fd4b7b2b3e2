#pragma once

#include <QString>

namespace pelago {

// The save dialogs of the data page and the wave results offer "*.csv": a name chosen without an
// extension gets ".csv", the extension the filter shows; a name with any extension stays as chosen.
QString withCsvExtension(const QString& chosenPath);

} // namespace pelago
