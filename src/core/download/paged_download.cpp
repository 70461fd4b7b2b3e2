/*
 * Downloads checked files or the whole memory one sub-page at a time. act() sends the request that
 * belongs to the current step, and react() takes the answer and moves the transfer on. The shared
 * state is counter_, which is both the index of the sub-page to request and, outside a resume
 * check, the number of sub-pages in buffer_. Arriving data goes to the buffer and to a partial,
 * from which a later download of the same range can resume. geometry_ has to be set before a file
 * is prepared, because sizes and offsets derive from it.
 */
#include "paged_download.h"

#include "download_store.h"
#include "instrument_file_list.h"

#include "common/hex_dump.h"
#include "lang/language_table.h"
#include "link/command_set.h"
#include "link/instrument_state.h"
#include "link/logger_link.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

namespace pelago {

namespace {
constexpr int kAfterFallbackWaitTicks = 5;
constexpr int kAfterFastBaudWaitTicks = 3;
constexpr int kWakeWaitTicks = 10;
} // namespace

PagedDownload::PagedDownload(const BuildProfile& profile, const LanguageTable& language,
                             InstrumentState& instrument, InstrumentFileList& list, DownloadStore& store,
                             Journal& journal, QObject* parent)
    : QObject(parent), profile_(profile), language_(language), instrument_(instrument), list_(list),
      store_(store), journal_(journal) {}

QString PagedDownload::info(const char* key) const {
    return language_.text(QStringLiteral("SYSTEMINFORMATION"), QString::fromLatin1(key));
}

QString PagedDownload::timeText() const {
    return now_().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Resets the counters before openPartial(), which may move counter_ forward again. It also runs
// between files, so it leaves step, line speed and failed_ alone.
void PagedDownload::prepareFile(int index) {
    fileIndex_ = index;
    const InstrumentFileEntry& entry = list_.at(index);
    firstPage_ = entry.firstPage;
    counter_ = 0;
    reportedCounter_ = -1;
    // Pages 1200 to 1263 are 64 pages; at two sub-pages per page that would make 128 requests.
    total_ = entry.pageCount(instrument_.lastPage()) * geometry_.subPagesPerPage;
    buffer_.clear();
    buffer_.reserve(qsizetype(total_) * geometry_.subPageBytes);
    openPartial(identityFor(entry.firstPage, entry.lastPage, entry.startSeconds, false));
}

PartialIdentity PagedDownload::identityFor(int firstPage, int lastPage, qint64 startSeconds,
                                           bool wholeMemory) const {
    PartialIdentity id =
        PartialIdentity::forFile(instrument_, profile_, firstPage, lastPage, startSeconds, wholeMemory);
    // The partial counts in sub-pages here, so its unit count can be used directly as counter_.
    id.unit = PartialIdentity::Unit::SubPage;
    id.subPagesPerPage = geometry_.subPagesPerPage;
    id.unitBytes = geometry_.subPageBytes;
    return id;
}

void PagedDownload::openPartial(const PartialIdentity& identity) {
    verifying_ = false;
    if (partial_.open(store_.rawFolder(), identity) != DownloadPartial::Found::Kept) return;
    // Limits the kept count to this download's total, so that counter_ cannot start beyond the
    // end.
    const int kept = std::min(partial_.completeUnits(), total_);
    buffer_ = partial_.readKept().left(qsizetype(kept) * geometry_.subPageBytes);
    // With nothing kept, counter_ would become -1, and a short read would shift every later
    // offset. Both cases start over with an empty partial.
    if (kept == 0 || buffer_.size() != qsizetype(kept) * geometry_.subPageBytes) {
        buffer_.clear();
        partial_.restart();
        return;
    }
    // The last kept sub-page is asked for again: the logger may have recorded over it since.
    counter_ = kept - 1;
    // Until the check is done, buffer_ holds one sub-page more than counter_ says: with 10 kept,
    // counter_ is 9 and sub-page 9 is requested again.
    verifying_ = true;
}

void PagedDownload::checkResumePoint(QByteArrayView data) {
    verifying_ = false;
    const qsizetype at = qsizetype(counter_) * geometry_.subPageBytes;
    // On a match the sub-page is already in buffer_ and the partial, so only counter_ moves, for
    // example from 9 to 10. Appending it would store it twice.
    if (QByteArrayView(buffer_).sliced(at, geometry_.subPageBytes) == data) {
        ++counter_;
        const QString text =
            info("info_resume_at") + u' ' + QString::number(counter_ * 100 / total_) + QStringLiteral(" %");
        journal_.append(text + QStringLiteral("  (") + timeText() + QStringLiteral(")."));
        emit resumeNotice(text);
        return;
    }
    const QString text = info("info_resume_discard");
    journal_.append(text + QStringLiteral("  (") + timeText() + QStringLiteral(")."));
    emit resumeNotice(text);
    // A mismatch discards all kept data, not just the last sub-page, and the range is fetched
    // again from its first page.
    buffer_.clear();
    partial_.restart();
    counter_ = 0;
}

void PagedDownload::beginFiles(int index, bool fastBaud) {
    geometry_ = DownloadGeometry::forMemory(profile_.model, instrument_.pageMask());
    memoryMode_ = false;
    prepareFile(index);
    begin(fastBaud);
}

void PagedDownload::beginMemory(bool fastBaud) {
    geometry_ = DownloadGeometry::forMemory(profile_.model, instrument_.pageMask());
    memoryMode_ = true;
    fileIndex_ = -1;
    firstPage_ = 0;
    counter_ = 0;
    reportedCounter_ = -1;
    // Pages count from 0, so a last page of 1023 means 1024 pages.
    total_ = (instrument_.lastPage() + 1) * geometry_.subPagesPerPage;
    buffer_.clear();
    buffer_.reserve(qsizetype(total_) * geometry_.subPageBytes);
    openPartial(identityFor(0, instrument_.lastPage(), 0, true));
    begin(fastBaud);
}

void PagedDownload::begin(bool fastBaud) {
    running_ = true;
    failed_ = false;
    fastRetries_ = 0;
    emit progressChanged({0, QString()});
    enter(fastBaud ? kFastBaudStep : kSubPageStep);
}

void PagedDownload::cancel(bool keepPartial) {
    // A second cancel, or one after the download has finished, must not touch the partial or the
    // step.
    if (!running_) return;
    // From here on, late sub-page and baud replies are ignored, because their handlers test
    // running_ first.
    running_ = false;
    buffer_.clear();
    if (keepPartial)
        partial_.close();
    else
        partial_.remove();
    goTo(kCancelStep);
    setLineBaud(kBaseBaud);
}

void PagedDownload::act() {
    switch (step()) {
    case kFastBaudStep:
        // Up to six requests for the fast line; without an answer the download runs at 9,600.
        if (++fastRetries_ <= kFastBaudAttempts) {
            send(command::setFastBaud(), kFastBaudWaitTicks);
            if (diagnosticMode_) journal_.append(hexDump(command::setFastBaud()));
        } else {
            // Reached on the seventh pass, after six requests without an acknowledgement.
            setLineBaud(kBaseBaud);
            goTo(kSubPageStep, kAfterFallbackWaitTicks);
        }
        break;
    case kSubPageStep:
        if (!running_) {
            end(Ending::ClockCheck);
            break;
        }
        if (counter_ < total_) {
            int page = firstPage_ + counter_ / geometry_.subPagesPerPage;
            // A file may run past the end of memory. With last page 1023, first page 1020 and two
            // sub-pages per page, counter_ 8 gives page 1024, which becomes page 0.
            if (page > instrument_.lastPage()) page -= instrument_.lastPage() + 1;
            // counter_ moves only when a reply is accepted, so a lost or damaged one leads to the
            // same request again.
            send(command::readSubPage(quint16(page), counter_ % geometry_.subPagesPerPage),
                 kSubPageWaitTicks);
            // Progress moves only when a sub-page arrived, not when a lost one is asked again.
            if (counter_ != reportedCounter_) {
                reportedCounter_ = counter_;
                emit progressChanged(DownloadProgress::of(double(counter_) / total_));
            }
            break;
        }
        finishFile();
        goTo(kNextFileStep);
        break;
    case kNextFileStep: {
        // Looks only behind the current file, so checks set on earlier entries are not picked up.
        // A failed write ends the whole run.
        const int next = memoryMode_ || failed_ ? -1 : list_.nextChecked(fileIndex_);
        if (next >= 0) {
            prepareFile(next);
            goTo(kSubPageStep);
            QString line =
                info("info_start_down_next") + u'(' + QString::number(next + 1) + QStringLiteral(").");
            if (diagnosticMode_)
                line += u' ' + QString::number(firstPage_) + u' ' + QString::number(list_.at(next).lastPage) +
                        u' ' + QString::number(total_);
            journal_.append(line);
            break;
        }
        goTo(kWakeStep);
        journal_.append(info("info_get_file_end") + u'(' + timeText() + QStringLiteral(")."));
        setLineBaud(kBaseBaud);
        running_ = false;
        buffer_.clear();
        // Listeners hear of the end while the exchange still has its wake step to do; running_ is
        // already false and the buffer empty.
        emit finished(failed_ ? DownloadOutcome::Failed : DownloadOutcome::Completed);
        break;
    }
    case kWakeStep:
        // The identity reply moves past this step and the exchange ends.
        send(command::identify(), kWakeWaitTicks);
        break;
    case kCancelStep:
        // Moves to a step without a case of its own, so the next act() lands in default and ends
        // the exchange.
        goTo(kCancelStep + 1);
        break;
    default:
        end(Ending::ClockCheck);
        break;
    }
}

void PagedDownload::react(ReplyKind kind, const QByteArray& reply) {
    if (kind == ReplyKind::SubPage)
        onSubPageReply(reply);
    else if (kind == ReplyKind::FastBaudAck)
        onFastBaudReply();
    else if (kind == ReplyKind::Identity && step() == kWakeStep)
        advance();
}

void PagedDownload::finishFile() {
    const QString path =
        memoryMode_ ? store_.writeMemoryImage(buffer_) : store_.writePagedFile(list_.at(fileIndex_), buffer_);
    // The store reports a failed write by an empty path. The partial may be removed only after
    // this test, since it is then the only remaining copy once the buffer is cleared.
    if (path.isEmpty()) {
        // The partial stays: the next attempt need not fetch the file again.
        failed_ = true;
        partial_.close();
        return;
    }
    partial_.remove();
    emit fileWritten(path);
}

void PagedDownload::onSubPageReply(const QByteArray& reply) {
    // Drops replies that arrive after a cancel, in another step or once the file is complete; they
    // would add data beyond the range.
    if (!running_ || step() != kSubPageStep || counter_ >= total_) return;
    if (reply.size() != geometry_.replyBytes()) return;
    // The view skips the two leading bytes and does not copy. It checks no bounds itself, so the
    // size test has to come first.
    const QByteArrayView data(reply.constData() + 2, geometry_.subPageBytes);
    if (verifying_) {
        checkResumePoint(data);
    } else {
        // Buffer, partial and counter_ advance together; a resume relies on their agreeing.
        buffer_.append(data);
        partial_.append(data);
        ++counter_;
    }
    // The next request goes out now rather than on the next 25 ms tick: the line stays busy.
    actNow();
}

void PagedDownload::onFastBaudReply() {
    if (!running_ || step() != kFastBaudStep) return;
    // The port changes speed only after the logger's acknowledgement, and the first sub-page
    // request then waits a few ticks.
    setLineBaud(kFastBaud);
    goTo(kSubPageStep, kAfterFastBaudWaitTicks);
}

} // namespace pelago
