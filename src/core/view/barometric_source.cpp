/*
 * Supplies the atmospheric pressure an export subtracts as a shared, read-only series, or none
 * when the constant correction applies. loadChosen() takes the path from the settings to load(),
 * which picks the raw file decoder or the CSV reader by the file's suffix, and words a failure
 * through refusal(). identity() and describe() read no series, so they answer even for a file that
 * load() would refuse.
 */
#include "barometric_source.h"

#include "common/logger_time.h"
#include "raw_file_decoder.h"
#include "shell/app_settings.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace pelago::barometric_source {

namespace {

std::shared_ptr<const BarometricSeries> fromRawFile(const QString& path, QString* error) {
    std::vector<double> times, values;
    QString refused;
    const DecodeResult decoded = decodeRawFile(path, {}, [&](DataRecord& record) {
        // The first value out of range fixes the message and turns the remaining calls into
        // no-ops, as nothing here stops the decoder. One such record refuses the whole file.
        if (!record.pressureKPa || !refused.isEmpty()) return;
        const double kPa = *record.pressureKPa;
        if (kPa < BarometricSeries::kMinKPa || kPa > BarometricSeries::kMaxKPa) {
            refused = QStringLiteral("%1, record %2 (%3): %4 kPa is no atmospheric pressure (%5 to %6); "
                                     "was the logger in air?")
                          .arg(path)
                          .arg(record.number)
                          .arg(timeText(record.timeSeconds))
                          .arg(kPa)
                          .arg(BarometricSeries::kMinKPa)
                          .arg(BarometricSeries::kMaxKPa);
            return;
        }
        times.push_back(double(record.timeSeconds));
        values.push_back(kPa);
    });
    if (!decoded.opened) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, decoded.errorText);
        return nullptr;
    }
    // Tested before the empty case: when the very first pressure is out of range, no times were
    // kept either, and the error would wrongly say there was no pressure.
    if (!refused.isEmpty()) {
        if (error) *error = refused;
        return nullptr;
    }
    if (times.empty()) {
        if (error) *error = QStringLiteral("%1: no records with a pressure").arg(path);
        return nullptr;
    }
    return std::make_shared<const BarometricSeries>(std::move(times), std::move(values), path);
}

} // namespace

std::shared_ptr<const BarometricSeries> load(const QString& path, QString* error) {
    if (path.endsWith(QLatin1String(".hyr"), Qt::CaseInsensitive)) return fromRawFile(path, error);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return nullptr;
    }
    const QByteArray text = file.readAll();
    std::optional<BarometricSeries> series = BarometricSeries::fromCsv(text, path, error);
    if (!series) return nullptr;
    return std::make_shared<const BarometricSeries>(std::move(*series));
}

QString refusal(const QString& why) {
    return QStringLiteral("barometric series refused: %1").arg(why);
}

bool loadChosen(const AppSettings& settings, std::shared_ptr<const BarometricSeries>* series,
                QString* refusalText) {
    // Cleared before the early return, as true with a null series tells the caller to use the
    // constant.
    series->reset();
    if (settings.barometricSeriesPath.isEmpty()) return true;
    QString why;
    *series = load(settings.barometricSeriesPath, &why);
    if (*series) return true;
    *refusalText = refusal(why);
    return false;
}

QByteArray identity(const QString& path) {
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    std::error_code failed;
    // The count is in the file clock's own ticks and epoch: fit for telling two states of a file
    // apart, not for showing as a date.
    const auto modified = std::filesystem::last_write_time(info.filesystemAbsoluteFilePath(), failed);
    if (!info.exists() || failed) return info.absoluteFilePath().toUtf8() + "|missing";
    return info.absoluteFilePath().toUtf8() + '|' + QByteArray::number(info.size()) + '|' +
           QByteArray::number(qint64(modified.time_since_epoch().count()));
}

QString describe(const AppSettings& settings) {
    if (!settings.barometricSeriesPath.isEmpty())
        return QFileInfo(settings.barometricSeriesPath).absoluteFilePath();
    // The setting holds the negated pressure: a correction of -100 reads "constant 100 kPa".
    return QStringLiteral("constant %1 kPa").arg(-settings.pressureCorrection);
}

} // namespace pelago::barometric_source
