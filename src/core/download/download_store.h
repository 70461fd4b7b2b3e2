#pragma once

#include "instrument_file_entry.h"

#include "shell/app_folder.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>

namespace pelago {

struct BuildProfile;
struct DownloadGeometry;
class AppFolder;
class InstrumentState;
class Journal;
class LanguageTable;
class RecordingTask;

// High-speed blocks as they arrived, by block number: block b holds the pages from b × pages per
// block on. Only the blocks a download fetched are kept.
using FastBlocks = QHash<int, QByteArray>;

// Keeps what the downloads fetched: raw files in bakhyr/<serial number>/ and memory images in
// bakhyr/. Every file is written under a temporary name and renamed when complete, so a failed
// write never leaves a partial ".hyr" or ".bak" behind.
class DownloadStore {
  public:
    DownloadStore(const AppFolder& folder, const BuildProfile& profile, const InstrumentState& instrument,
                  const RecordingTask& task, const LanguageTable& language, Journal& journal);

    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }
    void setDiagnosticMode(bool on) { diagnosticMode_ = on; }

    // A paged download of `entry` ended: the header, then the bytes as they arrived. Returns the
    // path, or empty when the file could not be written (the log then says so).
    QString writePagedFile(const InstrumentFileEntry& entry, const QByteArray& data);
    // A high-speed download of `entry` ended: its pages taken from the blocks in recording order.
    QString writeFastFile(const InstrumentFileEntry& entry, const FastBlocks& blocks,
                          const DownloadGeometry& geometry, int mibCount);
    // A whole-memory download ended: bakhyr/<now>.bak with `bytes`.
    QString writeMemoryImage(const QByteArray& bytes);
    // The same from high-speed blocks: blocks 0..mibCount in order (missing ones as zeros) and one
    // zero byte, the image length the high-speed memory download has always had.
    QString writeMemoryImage(const FastBlocks& blocks, qint64 blockBytes, int mibCount);

    // For each entry: its raw file is already in the logger's folder. A raw file matches an entry
    // with the same start time (its name) and as many pages (its data length); a file the logger
    // is still recording has grown since and counts as new.
    QList<bool> downloadedEntries(const QList<InstrumentFileEntry>& entries) const;

    // The download time of the last raw file written, "yyyyMMddHHmmss".
    QString lastDownloadTime() const { return lastDownloadTime_; }
    QString rawFolder() const;

  private:
    QString rawFilePath(const InstrumentFileEntry& entry);
    bool writeImage(const QString& path, const FastBlocks& blocks, qint64 blockBytes, int blockCount);
    void logImage(const QString& path);

    AppFolder folder_;
    const BuildProfile& profile_;
    const InstrumentState& instrument_;
    const RecordingTask& task_;
    const LanguageTable& language_;
    Journal& journal_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    bool diagnosticMode_ = false;
    QString lastDownloadTime_;
};

} // namespace pelago
