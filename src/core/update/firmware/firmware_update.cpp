/*
 * Carries a firmware update from download to the logger as a state machine. Timer ticks drive
 * fetching, reading, checking, the question to the user and the switch to the boot loader. Once
 * the loader answers, its replies and the line's transmit signals move the states on, and ticks
 * only watch for silence. Before the line is borrowed, a failure ends in stop(); afterwards the
 * run ends in cleanUp(), which gives the line back. Both report through finished.
 */
#include "firmware_update.h"

#include "firmware_image.h"
#include "firmware_names.h"
#include "image_refusal.h"

#include "lang/language_table.h"
#include "link/command_set.h"
#include "link/instrument_state.h"
#include "session/line_lease.h"
#include "shell/journal.h"
#include "update/signature_check.h"
#include "update/signature_refusal.h"

#include <QDir>
#include <QFile>
#include <QTime>
#include <QTimer>

namespace pelago::firmware {

namespace {
const auto kWaitingStart = QStringLiteral("Please Wait ...");

// The step number the journal gives for a state: the numbers the service engineers know the
// update's steps by (the loader's part starts at 10), not the enum's order.
int stepNumber(FirmwareUpdate::State state) {
    using S = FirmwareUpdate::State;
    switch (state) {
    case S::Idle:
        return 0;
    case S::Begin:
        return 1;
    case S::Fetching:
        return 2;
    case S::ReadImage:
        return 3;
    case S::Verify:
        return 4;
    case S::Verified:
        return 5;
    case S::Ask:
        return 6;
    case S::Asking:
        return 7;
    case S::Confirmed:
        return 8;
    case S::EnterLoader:
        return 10;
    case S::SwitchBaud:
        return 11;
    case S::SizeSent:
        return 12;
    case S::Streaming:
        return 13;
    case S::AwaitingVerdict:
        return 14;
    case S::SizeSentAgain:
        return 15;
    case S::Finished:
        break;
    }
    // Finished leaves the switch by break and is the one state that gets this number.
    return 1000; // cleaning up
}
} // namespace

FirmwareUpdate::FirmwareUpdate(const InstrumentState& instrument, Journal& journal,
                               const LanguageTable& language, QObject* parent)
    : QObject(parent), instrument_(instrument), journal_(journal), language_(language) {
    // The slot only raises a flag, which the Fetching state picks up on a later tick. A failed
    // fetch raises nothing, so the wait limit there ends it.
    connect(&fetch_, &FirmwareFetch::saved, this, [this] { fetched_ = true; });
}

FirmwareUpdate::~FirmwareUpdate() = default;

QString FirmwareUpdate::text(const char* key, const char* defaultText) const {
    return language_.text(QStringLiteral("SYSTEMINFORMATION"), QString::fromLatin1(key),
                          QString::fromUtf8(defaultText));
}

void FirmwareUpdate::log(const QString& line) {
    journal_.append(line);
}

void FirmwareUpdate::start() {
    // A second start during a run is ignored, so it cannot reset the counters under a running
    // stream.
    if (isRunning()) return;
    state_ = State::Begin;
    imageVerified_ = false;
    updated_ = false;
    ticks_ = 0;
    silentTicks_ = 0;
    sent_ = 0;
    // A flag left over from an earlier run's late download would cut this run's wait short.
    fetched_ = false;
    outcome_ = Outcome::StreamStalled; // until the loader says otherwise
    outcomeMessage_.clear();
    emit started();
}

void FirmwareUpdate::tick() {
    if (!isRunning()) return;
    ++ticks_;
    // The comparison depends on the order in which State declares its values, so moving or
    // inserting one changes which states are watched for silence.
    if (state_ >= State::SizeSent && state_ <= State::AwaitingVerdict) {
        // The loader asks for every block and gives a verdict; a loader that went silent (an
        // unplugged cable) must not hold the waiting window for ever.
        if (++silentTicks_ >= kStreamSilenceTicks) {
            outcome_ = Outcome::StreamStalled;
            outcomeMessage_ = text("info_check_fwmb", "固件更新没有完成，可以重新开始更新.");
            log(outcomeMessage_);
            cleanUp();
            return;
        }
    }
    step();
}

void FirmwareUpdate::step() {
    switch (state_) {
    case State::Begin:
        state_ = State::Fetching;
        ticks_ = 0;
        emit downloadPageRequested();
        break;
    case State::Fetching:
        // Testing for equality starts the fetch once, as ticks_ passes this value a single time
        // during the wait.
        if (ticks_ == kFetchStartTick) {
            log(QString());
            log(text("info_check_fwm1", "整个过程可能需要30s左右，该过程不要操作."));
            const QString url = serverUrl(
                source_.baseUrl, serverFileName(instrument_.serialText(), instrument_.sensorConfig()));
            // Without a server address nothing is fetched and nothing is said about it.
            if (url.isEmpty()) {
                state_ = State::ReadImage;
                break;
            }
            log(text("info_check_fwm2", "检查最新的 firmware..."));
            const QDir folder(source_.folder);
            // When the plain name is taken, the download goes to the "a" name, which readKeptImage
            // prefers. The earlier image is thus not overwritten by a fetch that may fail.
            const bool firstExists = QFile::exists(folder.filePath(imageFileName(instrument_.serialText())));
            fetch_.start(url, folder.filePath(imageFileName(instrument_.serialText(), firstExists)));
        } else if (fetched_) {
            state_ = State::ReadImage;
        } else if (ticks_ > kFetchWaitTicks) {
            log(text("info_check_fwm3", "没有从网络上检测到更新的 firmware."));
            state_ = State::ReadImage;
        }
        break;
    case State::ReadImage:
        // The next state is set before the work, because readImage may call stop(), which sets
        // Idle. Setting it afterwards would bring an ended run back to life. Verify follows the
        // same order.
        state_ = State::Verify;
        fetched_ = false;
        ticks_ = 0;
        readImage();
        break;
    case State::Verify:
        state_ = State::Verified;
        ticks_ = 0;
        verifyImage();
        break;
    case State::Verified:
        state_ = State::Ask;
        if (!imageVerified_)
            stop(Outcome::Damaged, text("info_check_fwm6", "文件不完整，或者损坏，请重新检测."));
        break;
    case State::Ask:
        // Set before the signal, since a slot may call answer() at once. A later assignment would
        // overwrite its Confirmed or Finished.
        state_ = State::Asking;
        emit questionAsked(text("info_check_fwm7", "找到更新的版本固件,确定需要更新吗？     "));
        break;
    case State::Asking:
        // Holding the count at 0 lets the question stay open without a time limit.
        ticks_ = 0;
        break;
    case State::Confirmed:
        borrowLine();
        break;
    case State::EnterLoader:
        // borrowLine leaves ticks_ at 0, so tick 1 sends the command and tick 2 changes the speed
        // in SwitchBaud. That state returns here without resetting the count, so from tick 3 on
        // this only waits for GetSize or the time limit, and the command is not sent twice.
        if (ticks_ == 1) {
            enterLoader();
            state_ = State::SwitchBaud;
        } else if (ticks_ > kLoaderWaitTicks) {
            log(text("info_check_fwma", "超时."));
            outcome_ = Outcome::LoaderSilent;
            outcomeMessage_ = text("info_check_fwma", "超时.");
            state_ = State::Finished;
        }
        growWaitingText();
        break;
    case State::SwitchBaud:
        lease_->setBaudRate(kLoaderBaud);
        state_ = State::EnterLoader;
        break;
    case State::SizeSent:
    case State::AwaitingVerdict:
    case State::SizeSentAgain:
        // Nothing to do on a tick: the loader's replies and the transmit signal move these states
        // on.
        break;
    case State::Streaming:
        growWaitingText();
        break;
    case State::Finished:
    case State::Idle:
        cleanUp();
        break;
    }
}

// From here on the update owns the line: no polling or live frame may land in the loader's stream.
void FirmwareUpdate::borrowLine() {
    // Without a lender, or when it gives no lease, the update ends before anything is sent.
    lease_ = lender_ ? lender_() : nullptr;
    if (!lease_) {
        stop(Outcome::LoaderSilent,
             language_.text(QStringLiteral("COMLINK"), QStringLiteral("com_link_not")));
        return;
    }
    connect(lease_.get(), &LineLease::chunkReceived, this,
            [this](const QByteArray& chunk) { onLoaderReply(parseLoaderReply(chunk)); });
    connect(lease_.get(), &LineLease::allBytesWritten, this, &FirmwareUpdate::onTransmitEmpty);
    connect(lease_.get(), &LineLease::lineLost, this, &FirmwareUpdate::onLineLost);
    state_ = State::EnterLoader;
    ticks_ = 0;
    log(text("info_check_fwm9", "开始更新，请耐心等待，大约需要20秒左右."));
    waitingText_ = kWaitingStart;
    emit waitingShown(waitingText_);
}

void FirmwareUpdate::readImage() {
    const KeptImage kept = readKeptImage(source_, instrument_.serialText());
    imagePath_ = kept.path;
    if (!kept.found) {
        stop(Outcome::NoImage, text("info_check_fwm4", "未找到最新版本的 firmware."));
        return;
    }
    // The bytes and their verdict are taken from the same read, and verifyImage uses these copies
    // rather than the file.
    image_ = kept.bytes;
    imageSignature_ = kept.signature;
}

void FirmwareUpdate::verifyImage() {
    // A file larger than the loader holds was read only in part: its size is the reason to give.
    if (image_.size() > kMaxBytes) {
        stop(Outcome::Damaged, imageRefusalText(language_, ImageCheck::TooLarge, image_, imagePath_,
                                                instrument_.serialText(), instrument_.firmwareVersion()));
        return;
    }
    // Only bytes signed by the configured signer are ever streamed; anything else is removed.
    const signature::Verdict signatureVerdict = imageSignature_;
    if (signatureVerdict != signature::Verdict::Valid) {
        // Removing both files keeps the next run from finding the same refused image. A missing
        // signature file leads here too, as its verdict is NoSignature.
        QFile::remove(imagePath_);
        QFile::remove(imagePath_ + QLatin1String(signature::kSuffix));
        stop(Outcome::Damaged, signature::refusalText(language_, signatureVerdict, imagePath_));
        return;
    }
    const ImageCheck check = checkImage(image_, instrument_.serialText(), instrument_.firmwareVersion());
    if (check != ImageCheck::Passed) {
        // The text must be built before stop(), which clears image_.
        const QString message = imageRefusalText(language_, check, image_, imagePath_,
                                                 instrument_.serialText(), instrument_.firmwareVersion());
        if (check == ImageCheck::NotNewer) {
            stop(Outcome::NotNewer, message);
            deleteImages();
        } else {
            stop(Outcome::Damaged, message);
        }
        return;
    }
    stream_ = streamData(image_);
    imageVerified_ = true;
}

void FirmwareUpdate::answer(bool yes) {
    // An answer that arrives in another state, such as a second click, changes nothing.
    if (state_ != State::Asking && state_ != State::Ask) return;
    if (yes) {
        state_ = State::Confirmed;
        return;
    }
    log(text("info_check_fwm8", "取消升级."));
    outcome_ = Outcome::Cancelled;
    outcomeMessage_ = text("info_check_fwm8", "取消升级.");
    // The next tick runs cleanUp(), which reports the cancellation. The image stays for another
    // try, since updated_ is false.
    state_ = State::Finished;
}

void FirmwareUpdate::enterLoader() {
    lease_->setBaudRate(kLineBaud);
    const auto send = [this] {
        // The lease may have been given back while the settle delay ran, so it is tested when the
        // command is due.
        if (lease_) lease_->write(command::enterLoader());
    };
    if (loaderSettleMs_ > 0)
        QTimer::singleShot(loaderSettleMs_, this, send);
    else
        send();
}

void FirmwareUpdate::onLoaderReply(LoaderReply reply) {
    // Once Finished is set, further replies must not change the outcome before the next tick
    // cleans up.
    if (!talksToLoader() || state_ == State::Finished) return;
    silentTicks_ = 0;
    switch (reply) {
    case LoaderReply::GetSize:
        // The loader talks at its own speed only: having heard it, answer at that speed.
        lease_->setBaudRate(kLoaderBaud);
        // The size announced leaves out the trailing sum, though the sum is streamed too: for a
        // 2000-byte payload stream_ holds 2004 bytes and the loader is told 2000.
        lease_->write(command::uploadSize(static_cast<qint32>(stream_.size() - kSumBytes)));
        state_ = state_ == State::AwaitingVerdict ? State::SizeSentAgain : State::SizeSent;
        break;
    case LoaderReply::ReadyUp:
        state_ = State::Streaming;
        // Streaming begins at the first byte each time, so a loader that asks again gets the whole
        // image again.
        sent_ = 0;
        sendNextBlock();
        break;
    case LoaderReply::UploadWrong:
        log(text("info_upload_wrong", "软件升级过程出错，将重新升级. ") +
            QString::number(stepNumber(state_)));
        // The state is left as it is: a GetSize that follows starts the exchange over.
        ticks_ = 0;
        break;
    case LoaderReply::UploadRight:
        outcomeMessage_ = text("info_upload_right", "软件升级成功. ") +
                          QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
        log(outcomeMessage_);
        log(QString());
        // From here a lost line no longer counts as a failure, and cleanUp() deletes the images
        // and reports Updated.
        updated_ = true;
        state_ = State::Finished;
        break;
    case LoaderReply::None:
        break;
    }
}

void FirmwareUpdate::onTransmitEmpty() {
    // The signal also follows the loader command and the size, which must not set off a block.
    if (state_ != State::Streaming) return;
    silentTicks_ = 0;
    // All bytes have left, not merely been queued, so only the loader's verdict is still due.
    if (sent_ >= stream_.size()) {
        state_ = State::AwaitingVerdict;
        return;
    }
    sendNextBlock();
}

void FirmwareUpdate::onLineLost() {
    if (!talksToLoader() || updated_) return;
    outcome_ = Outcome::StreamStalled;
    outcomeMessage_ = text("info_check_fwmb", "固件更新没有完成，可以重新开始更新.");
    log(outcomeMessage_);
    cleanUp();
}

void FirmwareUpdate::sendNextBlock() {
    const QByteArray block = command::uploadBlock(stream_, sent_);
    // sent_ moves by the length of the block actually returned, so a shorter last block brings it
    // exactly to the end.
    sent_ += block.size();
    lease_->write(block);
}

void FirmwareUpdate::growWaitingText() {
    waitingText_ += QLatin1Char('.');
    if (waitingText_.size() > kWaitingTextLimit) waitingText_ = kWaitingStart;
    emit waitingTextChanged(waitingText_);
}

// Ends a run that has not yet shown the waiting window, which is why, unlike cleanUp(), it asks
// for no window to be closed.
void FirmwareUpdate::stop(Outcome outcome, const QString& message) {
    log(message);
    state_ = State::Idle;
    lease_.reset();
    image_.clear();
    stream_.clear();
    emit stopped();
    emit finished(outcome, message);
}

void FirmwareUpdate::cleanUp() {
    state_ = State::Idle;
    ticks_ = 0;
    silentTicks_ = 0;
    // Giving the line back restores its speed and lets the polling run again. A verified image
    // stays until it is in the logger, so that a failed update can be tried again without the
    // update server.
    lease_.reset();
    if (updated_) deleteImages();
    image_.clear();
    stream_.clear();
    emit stopped();
    emit waitingCloseRequested();
    // outcome_ still holds the StreamStalled set in start() after a successful upload, so success
    // is applied here.
    if (updated_) outcome_ = Outcome::Updated;
    emit finished(outcome_, outcomeMessage_);
}

void FirmwareUpdate::deleteImages() {
    // The patterns match every image and signature in the folder, whatever serial number they are
    // for, not just the file used in this run.
    QDir folder(source_.folder);
    const QStringList patterns{QStringLiteral("*") + QLatin1String(kImageExtension),
                               QStringLiteral("*") + QLatin1String(kImageExtension) +
                                   QLatin1String(signature::kSuffix)};
    for (const QString& name : folder.entryList(patterns, QDir::Files))
        folder.remove(name);
}

} // namespace pelago::firmware
