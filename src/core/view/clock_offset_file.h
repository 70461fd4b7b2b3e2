#pragma once

#include "common/utc_offset.h"

#include <QString>

#include <optional>

namespace pelago {

class AppFolder;

// The UTC offset of a recording's clock, kept beside its data CSV as "<name>.utc" (one line such
// as "+08:00"). The logger keeps local wall time without a zone, so the offset is fixed once per
// file (the computer's zone at the file's start unless the user says otherwise) and read from
// here afterwards, so that moving the computer to another zone does not move the records.
class ClockOffsetFile {
  public:
    // "<data CSV path without its extension>.utc".
    static QString pathFor(const QString& csvPath);
    // The stored offset; none when there is no record or it does not hold one.
    static std::optional<UtcOffset> read(const QString& csvPath);
    static bool write(const QString& csvPath, UtcOffset offset);

    // The offset of a raw file's clock: the stored one, else the computer's zone at the file's
    // first page time. `stored` says which.
    static UtcOffset forRawFile(const AppFolder& folder, const QString& rawFilePath, bool* stored = nullptr);
    // forRawFile(), storing the default when there was no record, so it is chosen only once.
    static UtcOffset fixForRawFile(const AppFolder& folder, const QString& rawFilePath);
    // The offset of a data CSV's clock: the stored one, else the computer's zone at its first record.
    static UtcOffset forCsvFile(const QString& csvPath);
};

} // namespace pelago
