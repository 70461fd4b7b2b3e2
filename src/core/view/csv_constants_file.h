#pragma once

#include <QByteArray>
#include <QString>

namespace pelago {

struct AppSettings;

// The constants a data CSV was decoded with (water density, gravity, pressure correction, whether
// the internal value is shown, and the barometric series file by path, size and time of change when
// one took the place of the correction), kept beside it as "<name>.water" so that a CSV made with other
// constants is decoded again rather than shown. The CSV and its line-count file keep their formats.
class CsvConstantsFile {
  public:
    static QString pathFor(const QString& csvPath);
    // The file's text for the constants `settings` decode with.
    static QByteArray textFor(const AppSettings& settings);
    // Whether the CSV was made with the constants of `settings`; false without a constants file.
    static bool matches(const QString& csvPath, const AppSettings& settings);
    static bool write(const QString& csvPath, const AppSettings& settings);
    static void remove(const QString& csvPath);
};

} // namespace pelago
