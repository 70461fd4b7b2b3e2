#pragma once

#include <QString>
#include <QStringList>

namespace pelago {

// The raw files already on the PC, as the data page lists them: "SN/name.hyr" for every ".hyr"
// file in a serial-number folder of the raw-file folder (files in the raw-file folder itself and
// deeper folders are not listed).
class LocalFileList {
  public:
    static QStringList scan(const QString& rawFolder);
    // A list item is drawn highlighted when it holds the last download time ("yyyymmddhhmmss") after
    // its first character, i.e. it is the file written by the latest download.
    static bool isLatestDownload(const QString& itemText, const QString& lastDownloadTime);
};

} // namespace pelago
