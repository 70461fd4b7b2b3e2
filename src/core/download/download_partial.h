#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace pelago {

class InstrumentState;
struct BuildProfile;

// What a kept partial download belongs to. Two downloads may share their bytes only when every
// field is equal: the same logger, the same build reading it, the same memory geometry, the same
// file (range and start time) and the same way of cutting it into pieces.
struct PartialIdentity {
    enum class Unit { SubPage, Block };

    QString serialNumber;
    QString model; // the build's logger model
    int pageMask = 0;
    int firstPage = 0;
    int lastPage = 0;
    qint64 startSeconds = 0; // the file's start time from its first page header; 0 for the whole memory
    bool wholeMemory = false;
    Unit unit = Unit::SubPage;
    int subPagesPerPage = 0; // paged method
    int pagesPerBlock = 0;   // high-speed method
    int unitBytes = 0;       // bytes of one sub-page or block

    bool operator==(const PartialIdentity&) const = default;

    // The fields every method shares: the logger, the build reading it, its memory and the file.
    // The caller adds the unit fields.
    static PartialIdentity forFile(const InstrumentState& instrument, const BuildProfile& profile,
                                   int firstPage, int lastPage, qint64 startSeconds, bool wholeMemory);

    // The hidden file name, one per file and method: ".paged_<start>_<first>-<last>.part".
    QString fileName() const;
    QByteArray toHeader(int completeUnits) const;
    // The identity and the complete-unit count of a header; false when it is not one.
    static bool fromHeader(const QByteArray& header, PartialIdentity* identity, int* completeUnits);
};

// The pieces of an interrupted download kept on disk so that the next attempt at the same file
// continues where it stopped. A fixed-size text header (identity and count of complete pieces)
// is followed by the pieces in the order they were fetched. The count is rewritten after each
// piece is appended, so a process killed midway loses at most the piece in flight.
class DownloadPartial {
  public:
    static constexpr int kHeaderBytes = 512;

    // What open() found beside the raw files.
    enum class Found { Nothing, Kept, OtherDownload };

    DownloadPartial() = default;
    ~DownloadPartial() { close(); }
    DownloadPartial(const DownloadPartial&) = delete;
    DownloadPartial& operator=(const DownloadPartial&) = delete;

    // Opens the partial of `identity` in `folder`, keeping its pieces when the file belongs to the
    // same download and starting it empty otherwise. Without a usable file the download simply
    // runs without one (isOpen() is false).
    Found open(const QString& folder, const PartialIdentity& identity);
    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return file_.fileName(); }
    int completeUnits() const { return complete_; }
    // The complete pieces, in order.
    QByteArray readKept();
    // Appends one complete piece.
    bool append(QByteArrayView unit);
    // Forgets every piece (the logger's memory changed under it).
    void restart();
    // Keeps the file for a later attempt (unless it holds no complete piece).
    void close();
    // The download is finished or not wanted: the file goes.
    void remove();

  private:
    bool writeHeader();

    QFile file_;
    PartialIdentity identity_;
    int complete_ = 0;
};

} // namespace pelago
