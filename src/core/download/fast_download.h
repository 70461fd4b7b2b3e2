#pragma once

#include "download_geometry.h"
#include "download_partial.h"
#include "download_progress.h"
#include "download_store.h"

#include "session/exchange.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <functional>

namespace pelago {

struct BuildProfile;
class InstrumentFileList;
class InstrumentState;
class Journal;
class LanguageTable;

// The high-speed download: the logger streams whole blocks of pages unframed at 691,200 baud.
// An exchange of 100 ms ticks: each block is requested at 9,600 baud, the port switches to
// 691,200 two ticks later, the stream is gathered chunk by chunk, and a block that does not arrive
// within 50 ticks of the last byte is requested again (50 such failures in a row end the download).
// Complete blocks are kept in a hidden partial beside the raw files, so that a later download of
// the same file (or memory) re-reads the last kept block and continues after it when it matches.
class FastDownload : public QObject, public Exchange {
    Q_OBJECT
  public:
    static constexpr int kTickMs = 100;
    static constexpr int kRequestTick = 60;
    static constexpr int kStallTicks = 50;
    static constexpr int kStreamingTick = 5; // a chunk arrived: the stall count starts again
    static constexpr int kMaxErrors = 50;
    static constexpr int kBlockBaud = 691200;
    static constexpr int kBaseBaud = 9600;
    static constexpr int kIdle = -1;

    FastDownload(const BuildProfile& profile, const LanguageTable& language, InstrumentState& instrument,
                 InstrumentFileList& list, DownloadStore& store, Journal& journal, QObject* parent = nullptr);

    void setDiagnosticMode(bool on) { diagnosticMode_ = on; }
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    // The number of blocks that cover pages first..last of a memory of `memoryBytes` (a range that
    // wraps inside one block takes the whole memory).
    static int blocksFor(int firstPage, int lastPage, qint64 memoryBytes, const DownloadGeometry& geometry);

    // The list entry `index` into a raw file.
    void beginFile(int index, qint64 memoryBytes);
    // The whole memory into a memory image.
    void beginMemory(qint64 memoryBytes);
    // Stops; the partial stays for a later resume when `keepPartial` is set.
    void cancel(bool keepPartial = true);
    // The raw stream: every chunk while a block is expected.
    void onStream(const QByteArray& chunk);

    int tickMs() const override { return kTickMs; }
    // The list entry being fetched; -1 for the whole memory.
    int entryIndex() const { return entryIndex_; }
    bool isDownloading() const { return block_ >= 0; }
    int block() const { return block_; }
    int blocksToFetch() const { return blocks_; }
    int blocksDone() const { return blocksDone_; }
    int errorCount() const { return errors_; }
    const DownloadGeometry& geometry() const { return geometry_; }

  signals:
    void progressChanged(const pelago::DownloadProgress& progress);
    void statusText(const QString& text); // diagnostic mode: block, tick counter, bytes received
    void fileWritten(const QString& path);
    // A kept partial was taken up ("resuming at 63 %") or thrown away; the log has the same line.
    void resumeNotice(const QString& text);
    void finished(pelago::DownloadOutcome outcome);

  protected:
    void act() override;
    void react(ReplyKind, const QByteArray&) override {}

  private:
    void begin(int startPage, qint64 memoryBytes, int blocks);
    void completeBlock();
    void openPartial(int firstPage, int lastPage, qint64 startSeconds);
    void checkResumePoint(const QByteArray& block);
    // The block fetched `done` blocks after the first one.
    int blockAfter(int done) const;
    void stop(DownloadOutcome outcome);
    QString stamp() const;

    const BuildProfile& profile_;
    const LanguageTable& language_;
    InstrumentState& instrument_;
    InstrumentFileList& list_;
    DownloadStore& store_;
    Journal& journal_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    bool diagnosticMode_ = false;

    DownloadGeometry geometry_;
    int entryIndex_ = -1; // -1: the whole memory
    int block_ = kIdle;
    int startPage_ = 0;
    int blocks_ = 0;
    int blocksDone_ = 0;
    int mibCount_ = 0;
    int tickCounter_ = kRequestTick;
    int errors_ = 0;
    QByteArray stream_;
    FastBlocks fetched_;
    DownloadPartial partial_;
    bool verifying_ = false; // the block on the line re-reads the last kept one
};

} // namespace pelago
