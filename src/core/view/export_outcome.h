#pragma once

#include <QString>

namespace pelago {

// What one export of a raw file to its data CSV gave.
struct ExportOutcome {
    bool ok = false;
    QString csvPath;        // the data CSV (or the chosen output file); empty when none was made
    QString errorText;      // why it failed, for the status line and the log; empty when ok
    bool reused = false;    // an existing complete data CSV was returned without decoding
    qint64 recordCount = 0; // records written (0 when reused)
};

} // namespace pelago
