#pragma once

#include "header_block.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace pelago {

class AppFolder;

// A downloaded file kept byte for byte: the HeaderBlock, then the file's pages. Raw files live in
// bakhyr/<serial number>/ and are named start time _ ID _ download time _ task name ".hyr".
class RawDataFile {
  public:
    static constexpr auto kExtension = ".hyr";

    // Makes a text from the logger safe as one path component: path separators, NUL and other
    // control characters become "_", and "." or ".." become "_" or "__", so that data from the
    // logger can never choose a path outside the raw-file folder.
    static QString safeNamePart(const QString& text);

    // bakhyr/<serial number>/ (serial number made safe); not created here.
    static QString folderFor(const AppFolder& folder, const QString& serialNumber);
    // "yyyy-mm-dd hhmmss": characters 5..23 of a file-list display text with every ":" removed.
    static QString startTimePart(const QString& entryDisplayText);
    // "yyyymmddhhmmss"
    static QString downloadTimePart(const QDateTime& downloadTime);
    // start time + "_" + ID + "_" + download time + "_" + task name + ".hyr" (ID and task name made safe).
    static QString fileName(const QString& startTime, const QString& loggerId, const QString& downloadTime,
                            const QString& taskName);

    // Writes header and data pieces (in order) under a temporary name and renames it over `path`
    // when complete, creating the folder when missing; a failed write leaves no file behind.
    // The header's data length is written as given.
    static bool write(const QString& path, const HeaderBlock& header, const QList<QByteArrayView>& pieces,
                      QString* errorText = nullptr);

    // The header of a raw file; none when the file cannot be opened.
    static std::optional<HeaderBlock> readHeader(const QString& path, QString* errorText = nullptr);
};

} // namespace pelago
