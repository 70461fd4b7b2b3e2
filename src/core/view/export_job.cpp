#include "export_job.h"

#include "barometric_source.h"
#include "common/replacing_file.h"
#include "csv_constants_file.h"
#include "csv_export_pipeline.h"
#include "data_csv_writer.h"
#include "data_line_format.h"
#include "lang/language_table.h"
#include "line_count_file.h"
#include "raw_file_decoder.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <filesystem>

namespace pelago {

namespace {

// Whether two paths name one file, through links and relative parts; false when either does not exist.
bool isSameFile(const QString& a, const QString& b) {
    std::error_code error;
    return std::filesystem::equivalent(QFileInfo(a).filesystemAbsoluteFilePath(),
                                       QFileInfo(b).filesystemAbsoluteFilePath(), error);
}

// Why `series` does not serve the records of a raw file; empty when it does (or there are none).
QString uncoveredSpan(const BarometricSeries& series, const QString& rawPath) {
    qint64 earliest = 0, latest = 0;
    bool any = false;
    decodeRawFile(rawPath, {}, [&](DataRecord& record) {
        earliest = any ? std::min(earliest, record.timeSeconds) : record.timeSeconds;
        latest = any ? std::max(latest, record.timeSeconds) : record.timeSeconds;
        any = true;
    });
    return any ? series.coverageProblem(double(earliest), double(latest)) : QString();
}

} // namespace

ExportJob::ExportJob(const AppFolder& folder, const AppSettings& settings, const LanguageTable& language,
                     QObject* parent)
    : QObject(parent), folder_(folder), settings_(settings), language_(language) {}

ExportJob::~ExportJob() {
    if (worker_) {
        cancel();
        worker_->wait();
    }
}

QString ExportJob::csvPathFor(const AppFolder& folder, const QString& rawFilePath) {
    const QFileInfo raw(resolveRawPath(folder, rawFilePath));
    const QString name = raw.fileName();
    if (!name.endsWith(QLatin1String(".hyr"), Qt::CaseInsensitive)) return {};
    const QString serialFolder = raw.absoluteDir().dirName();
    return QDir(folder.exportFolder())
        .filePath(serialFolder + QLatin1Char('/') + name.chopped(4) + QLatin1String(".CSV"));
}

bool ExportJob::isRunning() const {
    return worker_ != nullptr;
}

void ExportJob::cancel() {
    cancelRequested_ = true;
}

void ExportJob::start(const QString& rawFilePath) {
    if (worker_) return;
    cancelRequested_ = false;
    outcome_ = {};
    // The worker gets its own copies, so editing the water parameters or switching the language
    // meanwhile cannot race with it (the export uses the values of the moment it started).
    worker_ =
        QThread::create([this, rawFilePath, folder = folder_, settings = settings_, language = language_] {
            outcome_ = exportFile(
                folder, settings, language, rawFilePath, {},
                [this](qint64 done, qint64 total) { emit progress(done, total); }, &cancelRequested_);
        });
    connect(worker_, &QThread::finished, this, &ExportJob::onWorkerDone);
    worker_->start();
}

void ExportJob::onWorkerDone() {
    worker_->deleteLater();
    worker_ = nullptr;
    const ExportOutcome outcome = outcome_;
    emit finished(outcome.ok, outcome.csvPath, outcome.errorText);
}

QString ExportJob::rawFileProblem(const QString& rawPath) {
    if (!rawPath.endsWith(QLatin1String(".hyr"), Qt::CaseInsensitive))
        return QStringLiteral("not a raw data file (.hyr): %1").arg(rawPath);
    if (!QFileInfo(rawPath).isFile()) return QStringLiteral("raw data file not found: %1").arg(rawPath);
    return {};
}

ExportOutcome ExportJob::exportFile(const AppFolder& folder, const AppSettings& settings,
                                    const LanguageTable& language, const QString& rawFilePath,
                                    const QString& outPath, std::function<void(qint64, qint64)> progress) {
    return exportFile(folder, settings, language, rawFilePath, outPath, std::move(progress), nullptr);
}

QString ExportJob::resolveRawPath(const AppFolder& folder, const QString& rawFilePath) {
    QString path = rawFilePath;
    if (QFileInfo(path).isRelative()) // a local-list text: "SN\\name.hyr" or "SN/name.hyr" under bakhyr
        path = QDir(folder.rawFolder()).filePath(path.replace(QLatin1Char('\\'), QLatin1Char('/')));
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

ExportOutcome ExportJob::exportFile(const AppFolder& folder, const AppSettings& settings,
                                    const LanguageTable& language, const QString& rawFilePath,
                                    const QString& outPath, std::function<void(qint64, qint64)> progress,
                                    const std::atomic_bool* cancelRequested) {
    ExportOutcome outcome;
    const QString rawPath = resolveRawPath(folder, rawFilePath);
    outcome.errorText = ExportJob::rawFileProblem(rawPath);
    if (!outcome.errorText.isEmpty()) return outcome;
    const bool toCache = outPath.isEmpty();
    const QString csvPath = toCache ? csvPathFor(folder, rawPath) : outPath;
    if (!toCache && isSameFile(rawPath, csvPath)) { // the CSV would replace the downloaded data
        outcome.errorText = QStringLiteral("the output file is the raw data file itself: %1").arg(csvPath);
        return outcome;
    }
    const bool toStandardOutput = csvPath == QLatin1String(ReplacingFile::kStandardOutput);
    if (toCache && QFileInfo(csvPath).size() > 0 && CsvConstantsFile::matches(csvPath, settings)) {
        // Complete by construction: a data CSV only ever appears under its name when fully written.
        // An empty one is what a power cut right after an export can leave: it is made again, as is
        // one made with other water constants.
        outcome.ok = true;
        outcome.reused = true;
        outcome.csvPath = csvPath;
        return outcome;
    }

    auto failure = [&](const QString& why) {
        outcome.errorText =
            language.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_error_filecreate")) +
            QLatin1Char(' ') + ReplacingFile::shownName(csvPath) + QLatin1String(": ") + why;
        return outcome;
    };
    // A series that cannot be read stops the export before any file is touched.
    std::shared_ptr<const BarometricSeries> atmosphere;
    if (!barometric_source::loadChosen(settings, &atmosphere, &outcome.errorText)) return outcome;
    // What goes to a pipe or device cannot be taken back: its records' span is checked first.
    const QFileInfo target(csvPath);
    if (atmosphere && (toStandardOutput || (target.exists() && !target.isFile()))) {
        const QString problem = uncoveredSpan(*atmosphere, rawPath);
        if (!problem.isEmpty()) {
            outcome.errorText = barometric_source::refusal(problem);
            return outcome;
        }
    }

    if (!toStandardOutput) QDir().mkpath(QFileInfo(csvPath).absolutePath());
    // The data CSV is made again from its raw file whenever it is missing, so it is not forced to
    // the disk (that would double the export's time); a file the user chose is, like any saved file.
    ReplacingFile file(csvPath, toCache ? ReplacingFile::Flush::Skip : ReplacingFile::Flush::ToDisk);
    if (!file.open()) return failure(file.errorString());

    DataCsvWriter writer(file.device());
    const DataLineFormat lineFormat(WaterParameters::from(settings), settings.disInside == 1,
                                    atmosphere.get());
    const DecodeResult decoded = CsvExportPipeline::run(
        rawPath, writer, lineFormat,
        [&](const DecodeResult& start) { writer.writeHeader(start.channels, language); }, progress,
        cancelRequested);
    if (!decoded.opened) {
        file.cancelWriting();
        return failure(decoded.errorText);
    }
    if (decoded.cancelled) {
        file.cancelWriting();
        outcome.errorText = QStringLiteral("export cancelled");
        return outcome;
    }
    if (decoded.recordCount == 0) {
        char line[64];
        writer.writeLines(
            line, DataLineFormat(lineFormat).writeNoRecordLine(line, decoded.firstPageTime) - line, 1);
    }
    if (atmosphere && decoded.recordCount > 0) {
        // Known only once the records are decoded; the CSV written meanwhile is thrown away.
        const QString problem =
            atmosphere->coverageProblem(double(decoded.earliestRecordTime), double(decoded.latestRecordTime));
        if (!problem.isEmpty()) {
            file.cancelWriting();
            outcome.errorText = barometric_source::refusal(problem);
            return outcome;
        }
    }
    if (writer.failed()) {
        const QString why = writer.failureReason();
        file.cancelWriting();
        return failure(why);
    }
    // The old CSV's constants go before it is replaced, so that they never describe the new one.
    if (toCache) CsvConstantsFile::remove(csvPath);
    if (!file.commit()) return failure(file.errorString());
    if (toCache) { // a count left from an earlier CSV of the same name would be stale now
        LineCountFile::write(csvPath, writer.linesWritten());
        CsvConstantsFile::write(csvPath, settings);
    }
    outcome.ok = true;
    outcome.csvPath = csvPath;
    outcome.recordCount = decoded.recordCount;
    return outcome;
}

bool ExportJob::copyCsvTo(const QString& csvPath, const QString& targetPath, QString* errorText) {
    QFile source(csvPath);
    if (!source.open(QIODevice::ReadOnly)) {
        if (errorText) *errorText = source.errorString();
        return false;
    }
    ReplacingFile target(targetPath, ReplacingFile::Flush::ToDisk);
    if (!target.open()) {
        if (errorText) *errorText = target.errorString();
        return false;
    }
    // A spreadsheet reads the Chinese header as UTF-8 only after a byte-order mark; the data CSV
    // itself stays without one, as the wave calculation and the line count read it.
    static const QByteArray kByteOrderMark("\xEF\xBB\xBF");
    if (source.peek(kByteOrderMark.size()) != kByteOrderMark &&
        target.device().write(kByteOrderMark) != kByteOrderMark.size()) {
        if (errorText) *errorText = target.errorString();
        target.cancelWriting();
        return false;
    }
    constexpr qint64 kChunkBytes = 1 << 20;
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.read(chunk.data(), kChunkBytes);
        if (got < 0 || (got > 0 && target.device().write(chunk.constData(), got) != got)) {
            if (errorText) *errorText = got < 0 ? source.errorString() : target.errorString();
            target.cancelWriting();
            return false;
        }
        if (got == 0) break;
    }
    if (!target.commit()) {
        if (errorText) *errorText = target.errorString();
        return false;
    }
    return true;
}

} // namespace pelago
