#include "csv_constants_file.h"

#include "barometric_source.h"
#include "shell/app_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pelago {

namespace {
// More than the file could hold if it were a constants file.
constexpr qint64 kMaxBytes = 4096;

QByteArray exact(double value) {
    return QByteArray::number(value, 'g', 17);
}
} // namespace

QString CsvConstantsFile::pathFor(const QString& csvPath) {
    const QFileInfo csv(csvPath);
    return csv.dir().filePath(csv.completeBaseName() + QStringLiteral(".water"));
}

QByteArray CsvConstantsFile::textFor(const AppSettings& settings) {
    QByteArray text = "density=" + exact(settings.density) + "\r\ngravity=" + exact(settings.gravity) +
                      "\r\ncorrection=" + exact(settings.pressureCorrection) +
                      "\r\ninternal=" + QByteArray::number(settings.disInside == 1 ? 1 : 0) + "\r\n";
    // Only with a series, so that a companion file of a CSV made with the constant reads as before.
    const QByteArray series = barometric_source::identity(settings.barometricSeriesPath);
    if (!series.isEmpty()) text += "barometric=" + series + "\r\n";
    return text;
}

bool CsvConstantsFile::matches(const QString& csvPath, const AppSettings& settings) {
    QFile file(pathFor(csvPath));
    return file.open(QIODevice::ReadOnly) && file.read(kMaxBytes) == textFor(settings);
}

bool CsvConstantsFile::write(const QString& csvPath, const AppSettings& settings) {
    QFile file(pathFor(csvPath));
    const QByteArray text = textFor(settings);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

void CsvConstantsFile::remove(const QString& csvPath) {
    QFile::remove(pathFor(csvPath));
}

} // namespace pelago
