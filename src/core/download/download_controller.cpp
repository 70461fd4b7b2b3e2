/*
 * Starts and ends the file-list scan and the two kinds of download, and turns their signals into
 * those of the page. Each download start copies the diagnostic mode, sets up an exchange with a
 * begin method and only then hands it to the session to run. The scan, the downloads and the page
 * work on one shared list, whose entries are addressed by index. A download that completes or
 * fails by itself is reported through onFinished(), whereas cancel() and the lost-connection
 * handler report the outcome themselves.
 */
#include "download_controller.h"

#include "lang/language_table.h"
#include "link/command_set.h"
#include "link/instrument_state.h"
#include "link/page_request.h"
#include "session/session.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

namespace pelago {

namespace {
// selectEntry() compares with >, so 20,000,000 bytes is the first size that qualifies; getAll()
// still reads a memory of exactly that size page by page.
constexpr qint64 kHighSpeedMemoryFrom = 19'999'999;
constexpr int kHighSpeedSoftTypeFrom = 100;
// This soft type lifts the memory-size condition in selectEntry().
constexpr int kAlwaysHighSpeedSoftType = 1035;
const QString kHighSpeedHardware = QStringLiteral("3.0.0.1"); // the board that asks before a fast download
} // namespace

// The scan, the store and the downloads keep to the member order of the header: list_ must exist
// before scan_, and both list_ and store_ before paged_ and fast_, which are constructed with
// them.
DownloadController::DownloadController(Session& session, const AppFolder& folder, const BuildProfile& profile,
                                       const AppSettings& settings, const LanguageTable& language,
                                       Journal& journal, QObject* parent)
    : QObject(parent), session_(session), profile_(profile), settings_(settings), language_(language),
      journal_(journal), scan_(profile, language, session.instrument(), list_, journal),
      store_(folder, profile, session.instrument(), session.task(), language, journal),
      paged_(profile, language, session.instrument(), list_, store_, journal),
      fast_(profile, language, session.instrument(), list_, store_, journal) {
    closeTimer_.setInterval(kCloseDelayMs);
    closeTimer_.setSingleShot(true);
    connect(&closeTimer_, &QTimer::timeout, this, &DownloadController::progressClosed);

    // The session keeps callbacks that capture this object, so it must not call them once the
    // controller is gone.
    session.setFastBlockProbe([this] { return fast_.isDownloading(); });
    connect(&session, &Session::fastStreamReceived, &fast_, &FastDownload::onStream);
    session.setReplyLengthRule([this](const QByteArray& frame) { return replyLength(frame); });

    connect(&session, &Session::fileListScanRequested, this, [this] {
        setDiagnosticMode(session_.diagnosticMode());
        startScan(false);
    });
    // Stopping changes what the logger holds, so the old entries are dropped before the new scan
    // fills the list.
    connect(&session.stopRecording(), &StopRecording::completed, this, [this] {
        list_.clear();
        startScan(true);
    });
    // The scan is halted first so that it cannot go on working on a list that has just been
    // emptied.
    connect(&session, &Session::instrumentViewCleared, this, [this] {
        scan_.halt();
        list_.clear();
    });
    connect(&session, &Session::highSpeedButtonHidden, this, [this] { offerHighSpeed(false); });
    // A port that goes away ends a download at once; what was fetched stays for the next attempt.
    connect(&session, &Session::connectionLost, this, [this] {
        scan_.halt();
        if (!isDownloading()) return;
        // Taken before the cancels, after which fast_.isDownloading() no longer tells which method
        // was running. Indexes count from 0 and the journal from 1: index 2 is logged as 3, and a
        // high-speed read of the whole memory, index -1, as 0.
        const int file = fast_.isDownloading() ? fast_.entryIndex() : paged_.fileIndex();
        paged_.cancel(true);
        // The finished(Cancelled) that a cancel emits is ignored by onFinished(), so the Failed
        // sent below is the one outcome that listeners get.
        fast_.cancel(true);
        const QString text = language_.text(QStringLiteral("COMLINK"), QStringLiteral("com_link_not"));
        journal_.append(info("info_download_interrupted").arg(file + 1) + stamp());
        emit statusMessage(text);
        closeTimer_.stop();
        emit progressClosed();
        emit downloadFinished(DownloadOutcome::Failed);
    });

    connect(&paged_, &PagedDownload::progressChanged, this, &DownloadController::progressChanged);
    connect(&fast_, &FastDownload::progressChanged, this, &DownloadController::progressChanged);
    connect(&paged_, &PagedDownload::fileWritten, this, &DownloadController::fileWritten);
    connect(&fast_, &FastDownload::fileWritten, this, &DownloadController::fileWritten);
    connect(&paged_, &PagedDownload::resumeNotice, this, &DownloadController::resumeNotice);
    connect(&fast_, &FastDownload::resumeNotice, this, &DownloadController::resumeNotice);
    connect(&scan_, &FileListScan::finished, this, &DownloadController::markDownloaded);
    // Both methods forward to this signal, so one connection refreshes the marks after a file from
    // either of them.
    connect(this, &DownloadController::fileWritten, this, &DownloadController::markDownloaded);
    connect(&paged_, &PagedDownload::finished, this, &DownloadController::onFinished);
    connect(&fast_, &FastDownload::finished, this, &DownloadController::onFinished);
    connect(&fast_, &FastDownload::statusText, this, &DownloadController::statusMessage);
    setDiagnosticMode(session.diagnosticMode());
}

// The store and both downloads get the same clock, so that their journal stamps and file times
// agree with those written here.
void DownloadController::setClock(std::function<QDateTime()> now) {
    now_ = now;
    store_.setClock(now);
    paged_.setClock(now);
    fast_.setClock(std::move(now));
}

void DownloadController::setDiagnosticMode(bool on) {
    scan_.setDiagnosticMode(on);
    store_.setDiagnosticMode(on);
    paged_.setDiagnosticMode(on);
    fast_.setDiagnosticMode(on);
}

QString DownloadController::info(const char* key) const {
    return language_.text(QStringLiteral("SYSTEMINFORMATION"), QString::fromLatin1(key));
}

QString DownloadController::sub(const char* key) const {
    return language_.text(QStringLiteral("SUB"), QString::fromLatin1(key));
}

QString DownloadController::stamp() const {
    return QStringLiteral("  (") + now_().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral(").");
}

void DownloadController::startScan(bool askPointer) {
    scan_.begin(askPointer);
    session_.run(scan_);
}

bool DownloadController::connected() const {
    return session_.connection().isConnected();
}

// Text that is not a number gives 0. Then getAll() takes the paged method, and selectEntry()
// offers high speed only for the soft type that needs no minimum memory.
qint64 DownloadController::memoryBytes() const {
    bool ok = false;
    const qint64 bytes = session_.instrument().memoryText().toLongLong(&ok);
    return ok ? bytes : 0;
}

// The signal goes out only on a change, so callers may withdraw the offer without checking whether
// there is one.
void DownloadController::offerHighSpeed(bool on) {
    if (highSpeedOffered_ == on) return;
    highSpeedOffered_ = on;
    emit highSpeedOfferChanged(on);
}

// The replies whose length the command fixes: page headers, sub-pages and high-speed blocks.
qsizetype DownloadController::replyLength(const QByteArray& frame) const {
    // A result of 0 means that the command fixes no length here.
    const std::optional<quint8> kind = PageRequest::kindOf(frame);
    if (!kind) return 0;
    const DownloadGeometry geometry =
        DownloadGeometry::forMemory(profile_.model, session_.instrument().pageMask());
    // The sub-page kinds are a run of kSubPages values from kFirstSubPage on. A sub-page of 1,056
    // bytes gives a reply of 1,060, as the geometry adds 4 bytes for address, command and CRC.
    if (*kind == PageRequest::kHeader) return PageRequest::kHeaderReplyBytes;
    if (*kind >= PageRequest::kFirstSubPage && *kind < PageRequest::kFirstSubPage + PageRequest::kSubPages)
        return geometry.replyBytes();
    // A block command has a fixed length only when its third byte is zero. The stream is one
    // marker byte longer than the block: 128 pages of 8,448 bytes make 1,081,345.
    if (*kind == PageRequest::kFastBlock && frame.at(2) == 0) return qsizetype(geometry.streamBytes());
    return 0;
}

void DownloadController::refresh() {
    setDiagnosticMode(session_.diagnosticMode());
    if (!connected()) {
        emit statusMessage(language_.text(QStringLiteral("COMLINK"), QStringLiteral("com_mac_notlink")));
        return;
    }
    // The offer belongs to the highlighted entry, which is about to go with the old list.
    offerHighSpeed(false);
    if (profile_.model == LoggerModel::PelagoA) {
        // This build reads the whole logger again; the last polling step starts the scan.
        scan_.halt();
        session_.readLoggerAgain();
        return;
    }
    list_.clear();
    startScan(true);
}

// Only starts the stop exchange; the list is cleared and scanned again when
// StopRecording::completed arrives. Answering No leaves the logger recording, but the high-speed
// offer has already been withdrawn.
void DownloadController::stopRecording() {
    if (!connected()) {
        emit statusMessage(language_.text(QStringLiteral("COMLINK"), QStringLiteral("com_mac_notlink")));
        return;
    }
    offerHighSpeed(false);
    const QString question = sub("sub_now_workmode1") + u' ' + session_.instrument().workStateText() +
                             QStringLiteral(".    ") + sub("sub_now_work_stop") + u'?';
    if (!confirm_(question)) return;
    journal_.append(info("info_user_stop_mac") + u'(' +
                    now_().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(")."));
    session_.stopRecording().begin();
    session_.run(session_.stopRecording());
}

// Withdraws the offer left by the previous entry, then makes it again only if every condition
// holds. An index outside the list still becomes the highlighted one but gets no offer.
void DownloadController::selectEntry(int index) {
    list_.setHighlighted(index);
    offerHighSpeed(false);
    if (index < 0 || index >= list_.count()) return;
    const qint64 memory = memoryBytes();
    const int softType = settings_.softType;
    // With soft type 120, a memory of 33,554,432 bytes passes and one of 8,388,608 does not; with
    // 1035 both pass.
    if (!((memory > kHighSpeedMemoryFrom || softType == kAlwaysHighSpeedSoftType) &&
          softType >= kHighSpeedSoftTypeFrom))
        return;
    const InstrumentFileEntry& entry = list_.at(index);
    if (session_.diagnosticMode()) {
        const DownloadGeometry geometry =
            DownloadGeometry::forMemory(profile_.model, session_.instrument().pageMask());
        // Page 300 is written as 012C.
        const auto hex4 = [](int v) {
            return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper();
        };
        journal_.append(
            QStringLiteral("Start: ") + hex4(entry.firstPage) + QStringLiteral("  End: ") +
            hex4(entry.lastPage) + QStringLiteral("  All: ") +
            QString::number(FastDownload::blocksFor(entry.firstPage, entry.lastPage, memory, geometry)) +
            QStringLiteral("  Count: 0"));
    }
    const bool recording = session_.instrument().workState() == InstrumentState::WorkState::Recording;
    // The share is compared as the list shows it, rounded to two decimals.
    const double shownShare = QString::number(entry.sharePercent, 'f', 2).toDouble();
    // The comparison is strict after rounding: a share of 0.024 is shown as 0.02 and gets no
    // offer, while 0.026 is shown as 0.03 and does.
    if (shownShare > kHighSpeedMinShare && !recording) offerHighSpeed(true);
}

// A standing high-speed offer wins over any checked files, because selectEntry() made it for the
// highlighted entry.
void DownloadController::get() {
    if (highSpeedOffered_) {
        getHighSpeed();
        return;
    }
    offerHighSpeed(false);
    if (!connected()) {
        emit statusMessage(language_.text(QStringLiteral("COMLINK"), QStringLiteral("com_mac_notlink")));
        return;
    }
    // Searching from -1 finds the first checked entry; the highlighted one is used only when
    // nothing is checked.
    int index = list_.nextChecked(-1);
    if (index < 0) index = list_.highlighted();
    if (index < 0) {
        journal_.append(info("info_select_down_file"));
        return;
    }
    startPaged(index);
}

// Returns false, with nothing changed or emitted, for an index outside the list or while either
// download runs.
bool DownloadController::startPaged(int index) {
    if (index < 0 || index >= list_.count() || isDownloading()) return false;
    setDiagnosticMode(session_.diagnosticMode());
    emit liveButtonsInactive();
    QString line = info("info_start_download") + u'(' + QString::number(index + 1) + QStringLiteral(").");
    // Set up before run(), and also before subPageTotal() is read for the diagnostic line below.
    paged_.beginFiles(index, settings_.getFileSpeed == 1);
    session_.run(paged_);
    if (session_.diagnosticMode())
        line += u' ' + QString::number(list_.at(index).firstPage) + u' ' +
                QString::number(list_.at(index).lastPage) + u' ' + QString::number(paged_.subPageTotal());
    journal_.append(line + stamp());
    emit statusMessage(info("info_get_mac_file"));
    openProgress();
    emit progressChanged({0, QStringLiteral("     ")});
    return true;
}

void DownloadController::getHighSpeed() {
    const int index = list_.highlighted();
    if (index < 0) {
        journal_.append(info("info_select_down_file"));
        return;
    }
    if (session_.instrument().hardwareVersion() == kHighSpeedHardware &&
        !confirm_(info("info_confirmate_down")))
        return;
    startFastFile(index);
}

// Asks no question and does not look at the offer or the connection, so the caller answers for
// those. True means that the download was handed to the session.
bool DownloadController::startFast(int index) {
    if (index < 0 || index >= list_.count() || isDownloading()) return false;
    startFastFile(index);
    return true;
}

void DownloadController::startFastFile(int index) {
    // getHighSpeed() does not check for a running download, so this guard keeps a second request
    // from resetting fast_ in the middle of a file.
    if (isDownloading()) return;
    setDiagnosticMode(session_.diagnosticMode());
    journal_.append(info("info_start_download") + stamp());
    emit liveButtonsInactive();
    fast_.beginFile(index, memoryBytes());
    session_.run(fast_);
    openProgress();
    emit progressChanged(DownloadProgress::of(0.0));
}

void DownloadController::getAll() {
    if (!connected() || isDownloading()) return;
    setDiagnosticMode(session_.diagnosticMode());
    emit showDownloadPage();
    // The whole memory belongs to no single entry, so the highlight goes, and the offer with it.
    list_.setHighlighted(-1);
    offerHighSpeed(false);
    const qint64 memory = memoryBytes();
    journal_.append(info("info_start_download") + stamp());
    emit liveButtonsInactive();
    // The PelagoB build's high-speed blocks are laid out for the large memory's 8,448-byte pages:
    // its small memory (4,096-byte pages) is read page by page whatever its size. The PelagoA
    // build's blocks of 256 pages of 4,096 bytes fit a small memory.
    const bool largeMemory = session_.instrument().pageMask() == InstrumentState::kLargeMemoryMask;
    const bool blocksFit = largeMemory || profile_.model == LoggerModel::PelagoA;
    // A 16 MiB memory is read page by page in both builds; one of 32 MiB goes by high speed unless
    // it is a PelagoB small memory.
    if (memory <= kPagedMemoryLimit || !blocksFit) {
        paged_.beginMemory(false);
        session_.run(paged_);
        openProgress();
        emit progressChanged({0, QStringLiteral("     ")});
        return;
    }
    if (!confirm_(info("info_confirmate_down"))) return;
    fast_.beginMemory(memory);
    session_.run(fast_);
    openProgress();
    emit progressChanged(DownloadProgress::of(0.0));
}

void DownloadController::openProgress() {
    // A download started within kCloseDelayMs of the last one would otherwise have its progress
    // window closed by the old timer.
    closeTimer_.stop();
    emit progressOpened(info("info_geting_file"), info("info_get_file_cancle"));
}

// With no download running it merely closes the window, without questions.
void DownloadController::requestCancel() {
    if (!isDownloading()) {
        emit progressClosed();
        return;
    }
    if (!confirm_(sub("sub_down_file_now"))) return;
    // The second answer decides only whether the partial stays: No to it still cancels.
    cancel(confirm_(info("info_keep_partial")));
}

// The store answers with one flag per entry, in list order, so the result must be applied before
// the list changes.
void DownloadController::markDownloaded() {
    list_.setDownloaded(store_.downloadedEntries(list_.entries()));
}

void DownloadController::cancel(bool keepPartial) {
    // Read before the cancels end the download. When nothing was running, the window still closes
    // but no outcome is sent.
    const bool wasDownloading = isDownloading();
    paged_.cancel(keepPartial);
    fast_.cancel(keepPartial); // emits finished(Cancelled) itself
    journal_.append(QStringLiteral("Cancel. (") + now_().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                    QStringLiteral(")."));
    closeTimer_.stop();
    emit progressClosed();
    if (wasDownloading) emit downloadFinished(DownloadOutcome::Cancelled);
}

// Cancelled is dropped so that listeners do not get two outcomes, one from here and one from
// cancel() or the lost-connection handler. Other outcomes leave the window open for kCloseDelayMs,
// so that the last progress can be seen.
void DownloadController::onFinished(DownloadOutcome outcome) {
    if (outcome == DownloadOutcome::Cancelled) return; // cancel() reports it
    closeTimer_.start();
    emit downloadFinished(outcome);
}

} // namespace pelago
