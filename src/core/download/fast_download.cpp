/*
 * Fetches a file or the whole memory in large numbered blocks, changing the baud rate around each
 * request. act() works by ticks: it sends the request, raises the line speed and asks again when a
 * block stalls. onStream() gathers the answer and passes a complete one to completeBlock(), which
 * moves to the next block or writes the result. Block numbers form a ring from 0 to mibCount_,
 * since a recording may run past the end of memory to its start. Complete blocks also go to a
 * partial file, from which a later attempt resumes.
 */
#include "fast_download.h"

#include "instrument_file_list.h"

#include "common/hex_dump.h"
#include "lang/language_table.h"
#include "link/command_echo.h"
#include "link/command_set.h"
#include "link/instrument_state.h"
#include "link/logger_link.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

namespace pelago {

FastDownload::FastDownload(const BuildProfile& profile, const LanguageTable& language,
                           InstrumentState& instrument, InstrumentFileList& list, DownloadStore& store,
                           Journal& journal, QObject* parent)
    : QObject(parent), profile_(profile), language_(language), instrument_(instrument), list_(list),
      store_(store), journal_(journal) {}

QString FastDownload::stamp() const {
    return QStringLiteral("  (") + now_().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral(").");
}

int FastDownload::blocksFor(int firstPage, int lastPage, qint64 memoryBytes,
                            const DownloadGeometry& geometry) {
    const int mibCount = int(memoryBytes / DownloadGeometry::kMiB);
    // With 128 pages per block and mibCount 32, pages 3900 to 300 span blocks 30 to 2: 2 - 30 + 1
    // = -27, plus 33 gives 6, namely blocks 30, 31, 32, 0, 1 and 2.
    int blocks = lastPage / geometry.pagesPerBlock - firstPage / geometry.pagesPerBlock + 1;
    if (blocks <= 0) blocks += mibCount + 1;
    // Both ends lie in one block but the last page comes before the first, so the recording goes
    // round the whole memory and needs every block.
    if (blocks == 1 && lastPage < firstPage) blocks = mibCount + 1;
    return blocks;
}

void FastDownload::beginFile(int index, qint64 memoryBytes) {
    geometry_ = DownloadGeometry::forMemory(profile_.model, instrument_.pageMask());
    entryIndex_ = index;
    const InstrumentFileEntry& entry = list_.at(index);
    // begin() clears the fetched blocks and the position, so it must come before openPartial(),
    // which fills them from disk.
    begin(entry.firstPage, memoryBytes, blocksFor(entry.firstPage, entry.lastPage, memoryBytes, geometry_));
    openPartial(entry.firstPage, entry.lastPage, entry.startSeconds);
}

void FastDownload::beginMemory(qint64 memoryBytes) {
    geometry_ = DownloadGeometry::forMemory(profile_.model, instrument_.pageMask());
    // A negative index marks a whole-memory download, for openPartial() as well as for
    // completeBlock().
    entryIndex_ = -1;
    begin(0, memoryBytes, int(memoryBytes / DownloadGeometry::kMiB) + 1);
    openPartial(0, instrument_.lastPage(), 0);
}

int FastDownload::blockAfter(int done) const {
    // Starting in block 30 with mibCount_ 32, the block after 3 finished ones is (30 + 3) % 33 =
    // 0.
    return (startPage_ / geometry_.pagesPerBlock + done) % (mibCount_ + 1);
}

void FastDownload::openPartial(int firstPage, int lastPage, qint64 startSeconds) {
    PartialIdentity id =
        PartialIdentity::forFile(instrument_, profile_, firstPage, lastPage, startSeconds, entryIndex_ < 0);
    id.unit = PartialIdentity::Unit::Block;
    id.pagesPerBlock = geometry_.pagesPerBlock;
    id.unitBytes = int(geometry_.blockBytes());
    verifying_ = false;
    if (partial_.open(store_.rawFolder(), id) != DownloadPartial::Found::Kept) return;
    const int kept = std::min(partial_.completeUnits(), blocks_);
    const QByteArray bytes = partial_.readKept();
    // A file shorter than its header's count promises cannot be cut into whole blocks, so all of
    // it is dropped and the download starts from its first block.
    if (bytes.size() < kept * geometry_.blockBytes()) {
        partial_.restart();
        return;
    }
    for (int done = 0; done < kept; ++done)
        fetched_.insert(blockAfter(done), bytes.mid(done * geometry_.blockBytes(), geometry_.blockBytes()));
    // The last kept block is asked for again: the logger may have recorded over it since.
    blocksDone_ = kept - 1;
    // With 4 blocks kept, blocksDone_ is 3 and the fourth is requested again, to be compared in
    // checkResumePoint().
    block_ = blockAfter(blocksDone_);
    verifying_ = true;
}

// A match counts the block as done and moves on. A difference discards every kept block, not just
// this one, because the logger's memory can no longer be assumed to match the rest.
void FastDownload::checkResumePoint(const QByteArray& block) {
    verifying_ = false;
    const QString stampText =
        QStringLiteral("  (") + now_().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(").");
    if (fetched_.value(block_) == block) {
        ++blocksDone_;
        block_ = blockAfter(blocksDone_);
        const QString text =
            language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_resume_at")) + u' ' +
            QString::number(blocksDone_ * 100 / blocks_) + QStringLiteral(" %");
        journal_.append(text + stampText);
        emit resumeNotice(text);
        return;
    }
    const QString text =
        language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_resume_discard"));
    journal_.append(text + stampText);
    emit resumeNotice(text);
    fetched_.clear();
    partial_.restart();
    blocksDone_ = 0;
    block_ = blockAfter(0);
}

void FastDownload::begin(int startPage, qint64 memoryBytes, int blocks) {
    mibCount_ = int(memoryBytes / DownloadGeometry::kMiB);
    startPage_ = startPage;
    blocks_ = blocks;
    block_ = startPage / geometry_.pagesPerBlock;
    blocksDone_ = 0;
    errors_ = 0;
    // Makes the first act() send a request at once instead of counting up to it.
    tickCounter_ = kRequestTick;
    stream_.clear();
    fetched_.clear();
    emit progressChanged(DownloadProgress::of(0.0));
    enter(0);
}

void FastDownload::cancel(bool keepPartial) {
    // A negative block_ means that nothing is running, so cancelling an idle download emits no
    // finished().
    if (block_ < 0) return;
    if (!keepPartial) partial_.remove();
    setLineBaud(kBaseBaud);
    stop(DownloadOutcome::Cancelled);
}

void FastDownload::stop(DownloadOutcome outcome) {
    partial_.close();
    // The state is reset before finished() goes out, so a handler already finds the download over.
    // Closing the partial keeps its complete blocks.
    block_ = kIdle;
    stream_.clear();
    fetched_.clear();
    end(Ending::Quiet);
    emit finished(outcome);
}

void FastDownload::act() {
    if (block_ < 0) return;
    if (diagnosticMode_)
        emit statusText(QStringLiteral("包号：") + QString::number(block_) + QStringLiteral("   计时：") +
                        QString::number(tickCounter_) + QStringLiteral("   获取到：") +
                        QString::number(stream_.size()));
    if (tickCounter_ < 0 || tickCounter_ > kRequestTick) tickCounter_ = 0;
    const int taken = tickCounter_++;
    // The second tick after a request: the command had to go out at the base rate before the line
    // could change to the block rate.
    if (taken == 1) setLineBaud(kBlockBaud);
    if (tickCounter_ == 3) stream_.clear();
    if (tickCounter_ >= kRequestTick) {
        stream_.clear();
        // The request goes at 9,600 baud; the stream comes back at 691,200.
        setLineBaud(kBaseBaud);
        send(command::readBlockFast(quint8(block_)), 0);
        if (diagnosticMode_) journal_.append(QStringLiteral("发送获取命令：") + QString::number(block_));
        tickCounter_ = 0;
    }
    if (tickCounter_ < kStallTicks) return;
    // The block did not arrive in time: ask again on the next tick.
    tickCounter_ = kRequestTick;
    // Counts stalls in a row, as completeBlock() sets it back to 0. Giving up goes through stop(),
    // so the blocks fetched so far remain for a resume.
    if (++errors_ >= kMaxErrors) {
        setLineBaud(kBaseBaud);
        journal_.append(
            language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_link_high_wrong")) +
            stamp());
        stop(DownloadOutcome::Failed);
        return;
    }
    if (diagnosticMode_)
        journal_.append(QStringLiteral("出错：") + QString::number(stream_.size()) + QStringLiteral(": ") +
                        hexDump(stream_.left(2)));
}

void FastDownload::onStream(const QByteArray& chunk) {
    if (block_ < 0) return;
    // The first byte of the stream must be the marker, so an echo of the request must not get into
    // it.
    if (isFastRequestEcho(chunk, lastCommand())) return;
    stream_.append(chunk);
    // Each chunk sets the counter back, so a stall is measured from the last bytes received and
    // not from the request.
    tickCounter_ = kStreamingTick;

    const qint64 blockBytes = geometry_.blockBytes();
    int done = block_ - startPage_ / geometry_.pagesPerBlock;
    if (done < 0) done += mibCount_;
    const double ratio = double(stream_.size() + done * blockBytes) / double(qint64(blocks_) * blockBytes);
    emit progressChanged(DownloadProgress::of(std::min(ratio, 1.0)));

    if (stream_.size() < geometry_.streamBytes()) return;
    replied();
    setLineBaud(kBaseBaud);
    if (diagnosticMode_)
        journal_.append(QString::number(stream_.size()) + QStringLiteral(" _ ") + hexDump(stream_.left(3)));
    // One surplus byte is tolerated.
    const bool lengthRight = stream_.size() <= geometry_.streamBytes() + 1;
    // For blocks of 1,081,344 bytes, a stream of 1,081,345 or 1,081,346 is accepted. Otherwise
    // block_ stays as it is, and the same block is requested again on the next tick.
    if (lengthRight && quint8(stream_.at(0)) == DownloadGeometry::kStreamMarker) completeBlock();
    stream_.clear();
    // stop() may have run inside completeBlock(); only a download still going asks for another
    // block.
    if (block_ >= 0) tickCounter_ = kRequestTick;
}

void FastDownload::completeBlock() {
    const QByteArray block = stream_.mid(1, geometry_.blockBytes());
    errors_ = 0;
    if (verifying_) {
        checkResumePoint(block);
        // If the partial already held every block, the check of the last one completes the
        // download and the file is written below.
        if (blocksDone_ < blocks_) return;
    } else {
        fetched_.insert(block_, block);
        partial_.append(block);
        // Steps round the ring in the same order as blockAfter(), which a resume relies on to
        // number the kept blocks.
        block_ = block_ + 1 > mibCount_ ? 0 : block_ + 1;
        if (++blocksDone_ < blocks_) return;
    }

    journal_.append(language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_get_file_end")) +
                    u'(' + now_().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(")."));
    QString path;
    if (entryIndex_ >= 0) {
        path = store_.writeFastFile(list_.at(entryIndex_), fetched_, geometry_, mibCount_);
        if (!path.isEmpty()) emit fileWritten(path);
    } else {
        path = store_.writeMemoryImage(fetched_, geometry_.blockBytes(), mibCount_);
        if (!path.isEmpty()) emit fileWritten(path);
    }
    // A file that could not be written keeps its partial for the next attempt.
    if (!path.isEmpty()) partial_.remove();
    // Comes last because stop() clears fetched_, which the store needs for writing.
    stop(path.isEmpty() ? DownloadOutcome::Failed : DownloadOutcome::Completed);
}

} // namespace pelago
