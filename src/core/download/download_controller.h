#pragma once

#include "download_progress.h"
#include "download_store.h"
#include "fast_download.h"
#include "file_list_scan.h"
#include "instrument_file_list.h"
#include "paged_download.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace pelago {

struct AppSettings;
class AppFolder;
class Session;

// The download page's logic over a session: the logger's file list (scan, refresh, stop
// recording), the paged and high-speed downloads of its files and of the whole memory, progress,
// cancel and the raw files. Its scan and downloads are exchanges on the session's runner. The
// window, the command line and the tests drive it alike; questions to the user go through the
// confirmation hook.
class DownloadController : public QObject {
    Q_OBJECT
  public:
    static constexpr int kCloseDelayMs = 100;
    static constexpr qint64 kPagedMemoryLimit = 20'000'000; // larger memories go by high speed
    static constexpr double kHighSpeedMinShare = 0.02;

    // Yes/No question; true means Yes.
    using Confirm = std::function<bool(const QString& text)>;

    DownloadController(Session& session, const AppFolder& folder, const BuildProfile& profile,
                       const AppSettings& settings, const LanguageTable& language, Journal& journal,
                       QObject* parent = nullptr);

    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }
    void setClock(std::function<QDateTime()> now);
    void setDiagnosticMode(bool on);

    // "刷新": the list is read again from the page pointer.
    void refresh();
    // "停止": after the confirmation the logger stops recording and the list is read again.
    void stopRecording();
    // A click on list entry `index`: it becomes the highlighted entry and high speed is offered
    // when it is worth it.
    void selectEntry(int index);
    // The list's double click.
    void toggleAllChecks() { list_.toggleAllChecks(); }
    // "获取": the checked files (or the highlighted one) by the paged method, or the highlighted
    // file at high speed while that is offered.
    void get();
    // "高速": the highlighted file at high speed.
    void getHighSpeed();
    // "Get ALL": the whole memory.
    void getAll();
    // The progress window's cancel button: asks, and cancels on Yes; a second question decides
    // whether what was fetched stays for a later resume.
    void requestCancel();
    void cancel(bool keepPartial = true);
    // "Only new files": checks exactly the listed files that have no raw file yet.
    void checkOnlyNew() { list_.checkOnlyNew(); }
    // Marks the listed files whose raw file is already in the logger's folder.
    void markDownloaded();

    // Direct starts without the page's preconditions (the command line).
    bool startPaged(int index);
    bool startFast(int index);

    bool highSpeedOffered() const { return highSpeedOffered_; }
    bool isDownloading() const { return paged_.isDownloading() || fast_.isDownloading(); }
    qint64 memoryBytes() const;

    InstrumentFileList& list() { return list_; }
    FileListScan& scan() { return scan_; }
    PagedDownload& paged() { return paged_; }
    FastDownload& fast() { return fast_; }
    DownloadStore& store() { return store_; }

  signals:
    void statusMessage(const QString& text);
    void highSpeedOfferChanged(bool offered);
    void liveButtonsInactive();
    void progressOpened(const QString& message, const QString& cancelText);
    void progressChanged(const pelago::DownloadProgress& progress);
    void progressClosed();
    void fileWritten(const QString& path);
    // "Resuming at 63 %", or that a kept partial no longer matched the logger.
    void resumeNotice(const QString& text);
    void downloadFinished(pelago::DownloadOutcome outcome);
    void showDownloadPage();

  private:
    bool connected() const;
    void offerHighSpeed(bool on);
    void startFastFile(int index);
    void startScan(bool askPointer);
    void openProgress();
    void onFinished(DownloadOutcome outcome);
    qsizetype replyLength(const QByteArray& frame) const;
    QString info(const char* key) const;
    QString sub(const char* key) const;
    QString stamp() const;

    Session& session_;
    const BuildProfile& profile_;
    const AppSettings& settings_;
    const LanguageTable& language_;
    Journal& journal_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    Confirm confirm_ = [](const QString&) { return true; };
    InstrumentFileList list_;
    FileListScan scan_;
    DownloadStore store_;
    PagedDownload paged_;
    FastDownload fast_;
    QTimer closeTimer_;
    bool highSpeedOffered_ = false;
};

} // namespace pelago
