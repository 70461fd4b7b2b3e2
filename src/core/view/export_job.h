#pragma once

#include "export_outcome.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class QThread;

namespace pelago {

class AppFolder;
class LanguageTable;
struct AppSettings;

// Converts a raw file into its data CSV in H_recoder. The data CSV is a cache: once complete it is
// reused; it is written under a temporary name and renamed only when complete, so a failed or
// cancelled export never leaves a partial CSV behind.
//
// start() runs the export on a worker thread (one at a time) so that the window stays responsive;
// progress() and finished() arrive on the thread that owns the job.
class ExportJob : public QObject {
    Q_OBJECT
  public:
    ExportJob(const AppFolder& folder, const AppSettings& settings, const LanguageTable& language,
              QObject* parent = nullptr);
    ~ExportJob() override;

    // The data CSV of a raw file: H_recoder/<SN folder>/<name without ".hyr">.CSV, where the SN
    // folder is the raw file's parent folder. Empty when the path does not end in ".hyr".
    static QString csvPathFor(const AppFolder& folder, const QString& rawFilePath);

    // Starts exporting `rawFilePath` (absolute, or "SN/name.hyr" relative to bakhyr). Ignored while
    // another export runs (isRunning()); an existing complete data CSV finishes at once.
    void start(const QString& rawFilePath);
    bool isRunning() const;
    // Asks the running export to stop; it finishes with ok = false and removes its partial output.
    void cancel();

    // The export itself, synchronous. With an empty `outPath` the data CSV cache (csvPathFor) is
    // reused when present and not empty, and made otherwise; with `outPath` the CSV is written
    // there (replacing a plain file of that name; a link, device or pipe as ReplacingFile says,
    // "-" standard output). `progress` receives (bytes decoded, bytes total) now
    // and then.
    static ExportOutcome exportFile(const AppFolder& folder, const AppSettings& settings,
                                    const LanguageTable& language, const QString& rawFilePath,
                                    const QString& outPath = {},
                                    std::function<void(qint64, qint64)> progress = {});
    // Same, stopping early when `*cancelRequested` becomes true.
    static ExportOutcome exportFile(const AppFolder& folder, const AppSettings& settings,
                                    const LanguageTable& language, const QString& rawFilePath,
                                    const QString& outPath, std::function<void(qint64, qint64)> progress,
                                    const std::atomic_bool* cancelRequested);

    // The export button's last step: copies a data CSV over `targetPath` (as ReplacingFile writes:
    // a failed copy leaves a plain target as it was, a link keeps pointing where it did), starting it
    // with a UTF-8 byte-order mark for spreadsheets. `errorText` says why on failure.
    static bool copyCsvTo(const QString& csvPath, const QString& targetPath, QString* errorText = nullptr);

    // The absolute raw-file path: a relative path is a local-list text under bakhyr.
    static QString resolveRawPath(const AppFolder& folder, const QString& rawFilePath);
    // Why `rawPath` cannot be exported (not a .hyr, or no such file); empty when it can.
    static QString rawFileProblem(const QString& rawPath);

  signals:
    void progress(qint64 bytesDone, qint64 bytesTotal);
    void finished(bool ok, const QString& csvPath, const QString& errorText);

  private:
    void onWorkerDone();

    const AppFolder& folder_;
    const AppSettings& settings_;
    const LanguageTable& language_;
    QThread* worker_ = nullptr;
    std::atomic_bool cancelRequested_{false};
    ExportOutcome outcome_;
};

} // namespace pelago
