#pragma once

#include "common/utc_offset.h"

#include <QString>

namespace pelago {

// A copy of a data CSV whose times carry their clock's offset from UTC: the second field of each
// record, "yyyy-mm-dd hh:mm:ss" in the logger's wall time, becomes ISO 8601
// "yyyy-mm-ddThh:mm:ss+08:00". The header and every other field are copied as they are; the data
// CSV itself keeps its format, as the wave calculation and the table read it.
class UtcTimeCsv {
  public:
    // One record line (without its line end) with its time rewritten; a line without a time in
    // the second field is returned unchanged.
    static QByteArray withOffset(const QByteArray& line, const QByteArray& offsetText);
    // Writes the copy of `csvPath` to `targetPath` as ReplacingFile writes ("-": standard output).
    static bool write(const QString& csvPath, const QString& targetPath, UtcOffset offset,
                      QString* errorText = nullptr);
};

} // namespace pelago
