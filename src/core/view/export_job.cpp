#include "export_job.h"

#include "shell/app_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QFile>
#include <QThread>

namespace pelago {

ExportJob::ExportJob(const AppFolder& folder, const AppSettings& settings, const LanguageTable& language,
                     QObject* parent)
    : QObject(parent), folder_(folder), settings_(settings), language_(language)
{
}

ExportJob::~ExportJob()
{
    if (worker_) {
        cancel();
        worker_->wait();
    }
}

QString ExportJob::csvPathFor(const AppFolder& folder, const QString& rawFilePath)
{
    const QFileInfo raw(rawFilePath);
    const QString name = raw.fileName();
    if (!name.endsWith(QLatin1String(".hyr"), Qt::CaseInsensitive))
        return {};
    const QString serialFolder = raw.dir().dirName();
    return QDir(folder.exportFolder()).filePath(serialFolder + QLatin1Char('/') + name.chopped(4) + QLatin1String(".CSV"));
}

bool ExportJob::isRunning() const
{
    return worker_ != nullptr;
}

void ExportJob::cancel()
{
    cancelRequested_ = true;
}

void ExportJob::start(const QString& rawFilePath)
{
    if (worker_)
        return;
    cancelRequested_ = false;
    outcome_ = {};
    // The worker only reads the settings and texts; they are not edited while the waiting dialog is up.
    worker_ = QThread::create([this, rawFilePath] {
        outcome_ = exportFile(folder_, settings_, language_, rawFilePath, {},
                              [this](qint64 done, qint64 total) { emit progress(done, total); }, &cancelRequested_);
    });
    connect(worker_, &QThread::finished, this, &ExportJob::onWorkerDone);
    worker_->start();
}

void ExportJob::onWorkerDone()
{
    worker_->deleteLater();
    worker_ = nullptr;
    const ExportOutcome outcome = outcome_;
    emit finished(outcome.ok, outcome.csvPath, outcome.errorText);
}

ExportOutcome ExportJob::exportFile(const AppFolder& folder, const AppSettings& settings, const LanguageTable& language,
                                    const QString& rawFilePath, const QString& outPath,
                                    std::function<void(qint64, qint64)> progress)
{
    return exportFile(folder, settings, language, rawFilePath, outPath, std::move(progress), nullptr);
}

ExportOutcome ExportJob::exportFile(const AppFolder&, const AppSettings&, const LanguageTable&, const QString&,
                                    const QString&, std::function<void(qint64, qint64)>, const std::atomic_bool*)
{
    ExportOutcome outcome;
    outcome.errorText = QStringLiteral("not available yet");
    return outcome;
}

bool ExportJob::copyCsvTo(const QString& csvPath, const QString& targetPath, QString* errorText)
{
    QFile source(csvPath);
    if (!source.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = source.errorString();
        return false;
    }
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = target.errorString();
        return false;
    }
    constexpr qint64 kChunkBytes = 1 << 20;
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.read(chunk.data(), kChunkBytes);
        if (got < 0 || (got > 0 && target.write(chunk.constData(), got) != got)) {
            if (errorText)
                *errorText = got < 0 ? source.errorString() : target.errorString();
            target.cancelWriting();
            return false;
        }
        if (got == 0)
            break;
    }
    if (!target.commit()) {
        if (errorText)
            *errorText = target.errorString();
        return false;
    }
    return true;
}

} // namespace pelago
