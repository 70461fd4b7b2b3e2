#include "paged_download.h"

#include "download_store.h"
#include "instrument_file_list.h"

#include "common/hex_dump.h"
#include "lang/language_table.h"
#include "link/command_set.h"
#include "link/instrument_state.h"
#include "link/logger_link.h"
#include "link/transport.h"
#include "session/polling_machine.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

namespace pelago {

namespace {
constexpr int kAfterFallbackWaitTicks = 5;
constexpr int kAfterFastBaudWaitTicks = 3;
constexpr int kWakeWaitTicks = 10;
} // namespace

PagedDownload::PagedDownload(const BuildProfile& profile, const LanguageTable& language, PollingMachine& polling,
                             LoggerLink& link, Transport& transport, InstrumentState& instrument,
                             InstrumentFileList& list, DownloadStore& store, Journal& journal, QObject* parent)
    : QObject(parent), profile_(profile), language_(language), polling_(polling), link_(link), transport_(transport),
      instrument_(instrument), list_(list), store_(store), journal_(journal) {
    polling_.setExternalSteps(kFastBaudStep, kWakeStep, [this](int s) { step(s); });
    polling_.setExternalSteps(kCancelStep, kCancelStep, [this](int) { ++polling_.cursor().step; });
}

QString PagedDownload::info(const char* key) const {
    return language_.text(QStringLiteral("SYSTEMINFORMATION"), QString::fromLatin1(key));
}

QString PagedDownload::timeText() const { return now_().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

void PagedDownload::prepareFile(int index) {
    fileIndex_ = index;
    const InstrumentFileEntry& entry = list_.at(index);
    firstPage_ = entry.firstPage;
    counter_ = 0;
    total_ = entry.pageCount(instrument_.lastPage()) * geometry_.subPagesPerPage;
    buffer_.clear();
    buffer_.reserve(qsizetype(total_) * geometry_.subPageBytes);
}

void PagedDownload::startFiles(int index, bool fastBaud) {
    geometry_ = DownloadGeometry::forMemory(profile_.model, instrument_.pageMask());
    memoryMode_ = false;
    prepareFile(index);
    begin(fastBaud);
}

void PagedDownload::startMemory(bool fastBaud) {
    geometry_ = DownloadGeometry::forMemory(profile_.model, instrument_.pageMask());
    memoryMode_ = true;
    fileIndex_ = -1;
    firstPage_ = 0;
    counter_ = 0;
    total_ = (instrument_.lastPage() + 1) * geometry_.subPagesPerPage;
    buffer_.clear();
    buffer_.reserve(qsizetype(total_) * geometry_.subPageBytes);
    begin(fastBaud);
}

void PagedDownload::begin(bool fastBaud) {
    running_ = true;
    failed_ = false;
    fastRetries_ = 0;
    emit progressChanged({0, QString()});
    // The first request goes out now: a late reply to an earlier command (the list's last work-state
    // read) would otherwise still find its command as the last one sent and advance the step.
    polling_.start(fastBaud ? kFastBaudStep : kSubPageStep);
    polling_.tick();
}

void PagedDownload::cancel() {
    if (!running_) return;
    running_ = false;
    buffer_.clear();
    polling_.cursor().step = kCancelStep;
    polling_.cursor().stepWait = 0;
    transport_.setBaudRate(kBaseBaud);
}

void PagedDownload::step(int s) {
    PollingCursor& cursor = polling_.cursor();
    switch (s) {
    case kFastBaudStep:
        // Up to six requests for the fast line; without an answer the download runs at 9,600.
        if (++fastRetries_ <= kFastBaudAttempts) {
            link_.sendFrame(command::setFastBaud());
            if (diagnosticMode_) journal_.append(hexDump(command::setFastBaud()));
            cursor.stepWait = kFastBaudWaitTicks;
        } else {
            transport_.setBaudRate(kBaseBaud);
            cursor.step = kSubPageStep;
            cursor.stepWait = kAfterFallbackWaitTicks;
        }
        break;
    case kSubPageStep:
        if (!running_) {
            polling_.end();
            break;
        }
        if (counter_ < total_) {
            int page = firstPage_ + counter_ / geometry_.subPagesPerPage;
            if (page > instrument_.lastPage()) page -= instrument_.lastPage() + 1;
            link_.sendFrame(command::readSubPage(quint16(page), counter_ % geometry_.subPagesPerPage));
            cursor.stepWait = kSubPageWaitTicks;
            emit progressChanged(DownloadProgress::of(double(counter_) / total_));
            break;
        }
        finishFile();
        cursor.step = kNextFileStep;
        cursor.stepWait = 0;
        break;
    case kNextFileStep: {
        const int next = memoryMode_ || failed_ ? -1 : list_.nextChecked(fileIndex_);
        if (next >= 0) {
            prepareFile(next);
            cursor.step = kSubPageStep;
            QString line = info("info_start_down_next") + u'(' + QString::number(next + 1) + QStringLiteral(").");
            if (diagnosticMode_)
                line += u' ' + QString::number(firstPage_) + u' ' + QString::number(list_.at(next).lastPage) + u' ' +
                        QString::number(total_);
            journal_.append(line);
            break;
        }
        cursor.step = kWakeStep;
        journal_.append(info("info_get_file_end") + u'(' + timeText() + QStringLiteral(")."));
        transport_.setBaudRate(kBaseBaud);
        running_ = false;
        buffer_.clear();
        emit finished(failed_ ? DownloadOutcome::Failed : DownloadOutcome::Completed);
        break;
    }
    case kWakeStep:
        // The identity reply advances past this step and the polling ends.
        link_.sendFrame(command::identify());
        cursor.stepWait = kWakeWaitTicks;
        break;
    default:
        break;
    }
}

void PagedDownload::finishFile() {
    if (memoryMode_) {
        const QString path = store_.writeMemoryImage(buffer_);
        if (path.isEmpty()) failed_ = true;
        else emit fileWritten(path);
        return;
    }
    const QString path = store_.writePagedFile(list_.at(fileIndex_), buffer_);
    if (path.isEmpty()) failed_ = true;
    else emit fileWritten(path);
}

void PagedDownload::onSubPageReply(const QByteArray& reply) {
    if (!running_ || polling_.cursor().step != kSubPageStep || counter_ >= total_) return;
    if (reply.size() != geometry_.replyBytes()) return;
    buffer_.append(reply.constData() + 2, geometry_.subPageBytes);
    ++counter_;
    // The next request goes out now rather than on the next 25 ms tick: the line stays busy.
    polling_.cursor().stepWait = 0;
    polling_.tick();
}

void PagedDownload::onFastBaudReply() {
    if (!running_ || polling_.cursor().step != kFastBaudStep) return;
    transport_.setBaudRate(kFastBaud);
    polling_.cursor().step = kSubPageStep;
    polling_.cursor().stepWait = kAfterFastBaudWaitTicks;
}

} // namespace pelago
