#pragma once

#include "download_geometry.h"
#include "download_partial.h"
#include "download_progress.h"
#include "instrument_file_entry.h"

#include "session/exchange.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <functional>

namespace pelago {

struct BuildProfile;
class DownloadStore;
class InstrumentFileList;
class InstrumentState;
class Journal;
class LanguageTable;

// The normal download: each page is fetched as a series of sub-page requests, on the steps 199
// (ask for 115,200 baud), 200 (the sub-pages), 201 (the next checked file), 202 (wake the logger,
// then the exchange ends with the clock check) and 210 (cancelled). The checked files are fetched
// one after another, each into its own raw file; the whole memory goes into one memory image.
// What arrives is also kept in a hidden partial beside the raw files: a later download of the same
// file re-reads the last kept sub-page and, when the logger still holds the same bytes, continues
// after it instead of starting again.
class PagedDownload : public QObject, public Exchange {
    Q_OBJECT
  public:
    static constexpr int kFastBaudStep = 199;
    static constexpr int kSubPageStep = 200;
    static constexpr int kNextFileStep = 201;
    static constexpr int kWakeStep = 202;
    static constexpr int kCancelStep = 210;
    static constexpr int kFastBaudAttempts = 6;
    static constexpr int kFastBaudWaitTicks = 20; // 0.5 s between SetFastBaud attempts
    static constexpr int kSubPageWaitTicks = 150; // a lost sub-page is asked again after 3.75 s
    static constexpr int kBaseBaud = 9600;
    static constexpr int kFastBaud = 115200;

    PagedDownload(const BuildProfile& profile, const LanguageTable& language, InstrumentState& instrument,
                  InstrumentFileList& list, DownloadStore& store, Journal& journal,
                  QObject* parent = nullptr);

    void setDiagnosticMode(bool on) { diagnosticMode_ = on; }
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    // Enters with the list entry `index` (0-based); the checked entries after it follow.
    void beginFiles(int index, bool fastBaud);
    // The whole memory, pages 0 to the last usable page, into one memory image.
    void beginMemory(bool fastBaud);
    // The confirmed cancel: step 210. The current file's partial stays for a later resume when
    // `keepPartial` is set, else it is removed.
    void cancel(bool keepPartial = true);

    // A download is in progress (the exchange may still be winding down after it).
    bool isDownloading() const { return running_; }
    // The first request goes out as soon as the line is free.
    bool actsAtOnce() const override { return true; }
    int fileIndex() const { return fileIndex_; }
    int subPageCounter() const { return counter_; }
    int subPageTotal() const { return total_; }
    const DownloadGeometry& geometry() const { return geometry_; }

  signals:
    void progressChanged(const pelago::DownloadProgress& progress);
    void fileWritten(const QString& path);
    // A kept partial was taken up ("resuming at 63 %") or thrown away; the log has the same line.
    void resumeNotice(const QString& text);
    // The last file is written (the port is back at 9,600 baud); the dialog closes after 100 ms.
    void finished(pelago::DownloadOutcome outcome);

  protected:
    void act() override;
    void react(ReplyKind kind, const QByteArray& reply) override;

  private:
    void onSubPageReply(const QByteArray& reply);
    void onFastBaudReply();
    void begin(bool fastBaud);
    void prepareFile(int index);
    void finishFile();
    PartialIdentity identityFor(int firstPage, int lastPage, qint64 startSeconds, bool wholeMemory) const;
    void openPartial(const PartialIdentity& identity);
    void checkResumePoint(QByteArrayView data);
    QString info(const char* key) const;
    QString timeText() const;

    const BuildProfile& profile_;
    const LanguageTable& language_;
    InstrumentState& instrument_;
    InstrumentFileList& list_;
    DownloadStore& store_;
    Journal& journal_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    bool diagnosticMode_ = false;

    DownloadGeometry geometry_;
    bool running_ = false;
    bool memoryMode_ = false;
    bool failed_ = false;
    int fileIndex_ = -1;
    int firstPage_ = 0;
    int counter_ = 0;
    int reportedCounter_ = -1; // the sub-page count last reported as progress
    int total_ = 0;
    int fastRetries_ = 0;
    QByteArray buffer_;
    DownloadPartial partial_;
    bool verifying_ = false; // the next sub-page re-reads the last kept one
};

} // namespace pelago
