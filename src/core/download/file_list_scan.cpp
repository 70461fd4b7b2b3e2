#include "file_list_scan.h"

#include "instrument_file_list.h"

#include "lang/language_table.h"
#include "link/command_set.h"
#include "link/instrument_state.h"
#include "link/logger_link.h"
#include "link/logger_reply_decoders.h"
#include "link/register_map.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

namespace pelago {

namespace {
QString hex4(int page) {
    return QStringLiteral("%1").arg(page, 4, 16, QLatin1Char('0')).toUpper();
}
} // namespace

FileListScan::FileListScan(const BuildProfile& profile, const LanguageTable& language,
                           InstrumentState& instrument, InstrumentFileList& list, Journal& journal,
                           QObject* parent)
    : QObject(parent), profile_(profile), language_(language), instrument_(instrument), list_(list),
      journal_(journal) {
    // Any command sent restarts the resend count.
}

QString FileListScan::text(const char* section, const char* key) const {
    return language_.text(QString::fromLatin1(section), QString::fromLatin1(key));
}

void FileListScan::begin(bool askPointer) {
    phase_ = kStartRequested;
    if (askPointer) pointerWanted_ = kPointerWanted;
    enter(0);
}

void FileListScan::react(ReplyKind kind, const QByteArray& reply) {
    if (kind == ReplyKind::PageHeader)
        onPageHeader(reply);
    else if (kind == ReplyKind::WorkState)
        onScanPointer(reply);
}

int FileListScan::previousPage(int page) const {
    return page == 0 ? instrument_.lastPage() : page - 1;
}

// The page after the newest one; past the last usable page the memory goes on at page 0.
int FileListScan::nextPage(int page) const {
    return page + 1 > instrument_.lastPage() ? 0 : page + 1;
}

int FileListScan::wrapLength(int length) const {
    return length < 0 ? length + instrument_.lastPage() : length;
}

void FileListScan::requestHeader(int page) {
    lastRequested_ = page;
    request(command::readPageHeader(quint16(page)));
}

void FileListScan::act() {
    if (list_.shareTotal() > 100.0f) {
        phase_ = kShareOverflow;
        end(Ending::Quiet);
    }
    if (pointerWanted_ < 0) {
        request(command::readWorkState());
        return;
    }
    if (phase_ == kStartRequested) {
        journal_.append(text("SYSTEMINFORMATION", "info_start_down_file"));
        const int pointer = instrument_.pagePointer();
        requestHeader(pointer);
        lengthMinusOne_ = 0;
        current_ = fileEnd_ = pointer;
        phase_ = kScanning;
        stage_ = FindStart;
        return;
    }
    if (phase_ < 0) {
        end(Ending::Quiet);
        journal_.append(text("SYSTEMINFORMATION", "info_get_list_end"));
        if (diagnosticMode_) {
            for (const InstrumentFileEntry& e : list_.entries())
                journal_.append(QString::number(e.number) + QStringLiteral(" - ") + e.displayText() +
                                QStringLiteral("     ") + hex4(e.firstPage) + u'-' + hex4(e.lastPage));
        }
        request(command::readWorkState()); // refreshes the work state shown on the page
        emit finished();
    }
    if (++retryTicks_ > kResendTicks && lastCommand().startsWith(char(kLoggerAddress)))
        request(QByteArray(lastCommand()));
}

void FileListScan::onScanPointer(const QByteArray& reply) {
    if (pointerWanted_ >= 0) return;
    const std::optional<WorkState> state = decodeWorkState(reply);
    if (!state) return;
    instrument_.setPagePointer(state->pagePointer);
    pointerWanted_ = 0;
}

void FileListScan::onPageHeader(const QByteArray& reply) {
    if (phase_ != kScanning) return;
    const std::optional<FileListHeader> header = decodeFileListHeader(reply);
    if (!header) return;
    const int start = header->pageField & instrument_.pageMask();
    const int pointer = instrument_.pagePointer();
    const bool countsErased = profile_.model != LoggerModel::PelagoA;

    // An erased page ends the scan; the oldest file, when one is being assembled, is still listed.
    if (header->erased) {
        if (countsErased) {
            ++emptyCount_;
            if (diagnosticMode_)
                journal_.append(text("SUB", "sub_find_rom_end") + QStringLiteral("该页面为空:  ") +
                                QString::number(emptyCount_));
        }
        phase_ = kEnded;
        if (stage_ != Oldest) return;
    }

    if (header->firstPage || stage_ == Oldest) {
        const bool wasOldest = stage_ == Oldest;
        int first = start;
        if (wasOldest) first = (!countsErased || emptyCount_ == 0) ? nextPage(pointer) : lastRequested_;
        if (list_.isFull()) {
            // The list has no room for more: keep what was found.
            journal_.append(
                language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_file_list_full"),
                               QStringLiteral("文件列表已满: %1").arg(InstrumentFileList::kCapacity)));
            phase_ = kEnded;
            return;
        }
        addEntry(qint64(header->startSeconds), first);
        if (wasOldest) {
            stage_ = FindStart;
            phase_ = kEnded;
            return;
        }
        lengthMinusOne_ = 0;
        fileEnd_ = current_ = previousPage(start);
        requestHeader(current_);
        stage_ = FindStart;
        return;
    }

    if (stage_ == StartRequested) {
        // The page that should begin the file is no first page: the memory has wrapped and the
        // beginning of the oldest file is gone. It starts right after the newest page.
        stage_ = Oldest;
        lengthMinusOne_ = wrapLength(fileEnd_ - (pointer + 1));
        requestHeader(nextPage(pointer));
        return;
    }

    // A page inside a file: its header names the file's first page.
    lengthMinusOne_ = wrapLength(current_ - start);
    fileEnd_ = current_;
    current_ = start;
    if (previousPage(start) == pointer) stage_ = Oldest; // the file begins right after the newest page
    const bool wraps = fileEnd_ < current_;
    const bool pointerInside = (wraps && (pointer < fileEnd_ || pointer > current_)) ||
                               (!wraps && fileEnd_ > current_ && current_ < pointer && pointer < fileEnd_);
    if (pointerInside) {
        // The newest pages overwrote the beginning of this file.
        current_ = nextPage(pointer);
        lengthMinusOne_ = wrapLength(fileEnd_ - current_);
        stage_ = Oldest;
    }
    requestHeader(current_);
    emptyCount_ = 0;
    if (stage_ != Oldest) stage_ = StartRequested;
}

void FileListScan::addEntry(qint64 startSeconds, int firstPage) {
    InstrumentFileEntry entry;
    entry.number = list_.count() + 1;
    entry.startSeconds = startSeconds;
    entry.sharePercent = (lengthMinusOne_ * 100.0 + 100.0) / std::max(1, instrument_.lastPage());
    entry.firstPage = firstPage;
    entry.lastPage = fileEnd_;
    list_.append(entry);
    if (diagnosticMode_)
        journal_.append(text("SUB", "sub_get_file_list") + QString::number(list_.count()) + u' ' +
                        QString::number(lengthMinusOne_) + QStringLiteral(" Sec."));
}

// Every request starts the resend count again.
void FileListScan::request(const QByteArray& frame) {
    send(frame, 0);
    retryTicks_ = 0;
}

} // namespace pelago
