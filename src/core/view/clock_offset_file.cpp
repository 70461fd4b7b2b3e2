/*
 * Finds the UTC offset of a recording's clock and keeps it in a small text file beside the data
 * CSV. forRawFile() and forCsvFile() both try read() first and fall back to the computer's zone at
 * the recording's own start. fixForRawFile() also writes that fallback, so that later lookups find
 * it stored.
 */
#include "clock_offset_file.h"

#include "export_job.h"
#include "page_walk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pelago {

namespace {
constexpr qint64 kMaxBytes = 64; // more than an offset line
constexpr qint64 kUnixSecondsAt2000 = 946684800;

// Logger seconds of a data CSV's first record time ("yyyy-mm-dd hh:mm:ss"); none without one.
std::optional<qint64> firstRecordTime(const QString& csvPath) {
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    file.readLine(1 << 16); // the header
    const QList<QByteArray> fields = file.readLine(1 << 16).split(',');
    if (fields.size() < 2) return std::nullopt;
    const QDateTime wall = QDateTime::fromString(QString::fromLatin1(fields.at(1).trimmed()),
                                                 QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!wall.isValid()) return std::nullopt;
    // Relabels the wall time as UTC without shifting its digits, so the computer's zone plays no
    // part: "2000-01-01 00:00:10" gives 946684810 - 946684800 = 10.
    QDateTime asUtc = wall;
    asUtc.setTimeSpec(Qt::UTC);
    return asUtc.toSecsSinceEpoch() - kUnixSecondsAt2000;
}
} // namespace

QString ClockOffsetFile::pathFor(const QString& csvPath) {
    const QFileInfo csv(csvPath);
    // Only the last extension goes: "a.b.csv" gives "a.b.utc".
    return csv.dir().filePath(csv.completeBaseName() + QStringLiteral(".utc"));
}

std::optional<UtcOffset> ClockOffsetFile::read(const QString& csvPath) {
    QFile file(pathFor(csvPath));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return UtcOffset::parse(QString::fromLatin1(file.read(kMaxBytes)));
}

bool ClockOffsetFile::write(const QString& csvPath, UtcOffset offset) {
    const QString path = pathFor(csvPath);
    // Opening a file for writing creates no folders, so a missing one is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    const QByteArray text = offset.text().toLatin1() + "\r\n";
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

UtcOffset ClockOffsetFile::forRawFile(const AppFolder& folder, const QString& rawFilePath, bool* stored) {
    const QString rawPath = ExportJob::resolveRawPath(folder, rawFilePath);
    const QString csv = ExportJob::csvPathFor(folder, rawPath);
    const std::optional<UtcOffset> kept = csv.isEmpty() ? std::nullopt : read(csv);
    if (stored) *stored = kept.has_value();
    if (kept) return *kept;
    const PageWalk walk(rawPath);
    // A raw file that does not open counts as second 0, the start of 2000, so the caller still
    // gets an offset.
    return UtcOffset::ofSystemZoneAt(walk.isOpen() ? walk.firstPageTime() : 0);
}

UtcOffset ClockOffsetFile::fixForRawFile(const AppFolder& folder, const QString& rawFilePath) {
    bool stored = false;
    const UtcOffset offset = forRawFile(folder, rawFilePath, &stored);
    const QString csv = ExportJob::csvPathFor(folder, ExportJob::resolveRawPath(folder, rawFilePath));
    // A stored offset is not rewritten, and without a CSV path there is nowhere to keep the
    // default.
    if (!stored && !csv.isEmpty()) write(csv, offset);
    return offset;
}

UtcOffset ClockOffsetFile::forCsvFile(const QString& csvPath) {
    if (const std::optional<UtcOffset> kept = read(csvPath)) return *kept;
    return UtcOffset::ofSystemZoneAt(firstRecordTime(csvPath).value_or(0));
}

} // namespace pelago
