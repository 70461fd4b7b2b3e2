#include "firmware_update.h"

#include "firmware_image.h"
#include "firmware_names.h"

#include "lang/language_table.h"
#include "link/command_set.h"
#include "link/instrument_state.h"
#include "link/transport.h"
#include "shell/journal.h"
#include "update/signature_check.h"

#include <QDir>
#include <QFile>
#include <QTime>
#include <QTimer>

namespace pelago::firmware {

namespace {
const auto kWaitingStart = QStringLiteral("Please Wait ...");
// The verification leaves the tick counter here; the next tick's increment makes it kVerifiedTicks.
constexpr int kVerifiedTicks = 100;
} // namespace

FirmwareUpdate::FirmwareUpdate(Transport& transport, const InstrumentState& instrument, Journal& journal,
                               const LanguageTable& language, QObject* parent)
    : QObject(parent), transport_(transport), instrument_(instrument), journal_(journal),
      language_(language) {
    connect(&fetch_, &FirmwareFetch::saved, this, [this] { fetched_ = true; });
}

QString FirmwareUpdate::text(const char* key, const char* defaultText) const {
    return language_.text(QStringLiteral("SYSTEMINFORMATION"), QString::fromLatin1(key),
                          QString::fromUtf8(defaultText));
}

void FirmwareUpdate::log(const QString& line) {
    journal_.append(line);
}

void FirmwareUpdate::start() {
    if (isRunning()) return;
    state_ = Begin;
    ticks_ = 0;
    silentTicks_ = 0;
    sent_ = 0;
    fetched_ = false;
    outcome_ = Outcome::Updated;
    outcomeMessage_.clear();
    emit started();
}

void FirmwareUpdate::tick() {
    if (!isRunning()) return;
    ++ticks_;
    if (state_ >= 12 && state_ <= AwaitingVerdict) {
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
    case Begin:
        state_ = Fetching;
        ticks_ = 0;
        emit downloadPageRequested();
        break;
    case Fetching:
        if (ticks_ == kFetchStartTick) {
            log(QString());
            log(text("info_check_fwm1", "整个过程可能需要30s左右，该过程不要操作."));
            const QString url = serverUrl(
                source_.baseUrl, serverFileName(instrument_.serialText(), instrument_.sensorConfig()));
            // Without a server address nothing is fetched and nothing is said about it.
            if (url.isEmpty()) {
                state_ = ReadImage;
                break;
            }
            log(text("info_check_fwm2", "检查最新的 firmware..."));
            const QDir folder(source_.folder);
            const bool firstExists = QFile::exists(folder.filePath(imageFileName(instrument_.serialText())));
            fetch_.start(url, folder.filePath(imageFileName(instrument_.serialText(), firstExists)));
        } else if (fetched_) {
            state_ = ReadImage;
        } else if (ticks_ > kFetchWaitTicks) {
            log(text("info_check_fwm3", "没有从网络上检测到更新的 firmware."));
            state_ = ReadImage;
        }
        break;
    case ReadImage:
        state_ = Verify;
        fetched_ = false;
        ticks_ = 0;
        readImage();
        break;
    case Verify:
        state_ = Verified;
        ticks_ = 0;
        verifyImage();
        break;
    case Verified:
        state_ = Ask;
        if (ticks_ != kVerifiedTicks)
            stop(Outcome::Damaged, text("info_check_fwm6", "文件不完整，或者损坏，请重新检测."));
        break;
    case Ask:
        state_ = Asking;
        emit questionAsked(text("info_check_fwm7", "找到更新的版本固件,确定需要更新吗？     "));
        break;
    case Asking:
        ticks_ = 0;
        break;
    case Confirmed:
        state_ = EnterLoader;
        ticks_ = 0;
        if (holdLine_) holdLine_();
        log(text("info_check_fwm9", "开始更新，请耐心等待，大约需要20秒左右."));
        waitingText_ = kWaitingStart;
        emit waitingShown(waitingText_);
        break;
    case EnterLoader:
        if (ticks_ == 1) {
            enterLoader();
            state_ = SwitchBaud;
        } else if (ticks_ > kLoaderWaitTicks) {
            log(text("info_check_fwma", "超时."));
            outcome_ = Outcome::LoaderSilent;
            outcomeMessage_ = text("info_check_fwma", "超时.");
            state_ = Cleanup;
        }
        growWaitingText();
        break;
    case SwitchBaud:
        transport_.setBaudRate(kLoaderBaud);
        state_ = EnterLoader;
        break;
    case SizeSent:
    case AwaitingVerdict:
    case SizeSentAgain:
        break;
    case Streaming:
        growWaitingText();
        break;
    default:
        cleanUp();
        break;
    }
}

void FirmwareUpdate::readImage() {
    const KeptImage kept = readKeptImage(source_, instrument_.serialText());
    imagePath_ = kept.path;
    if (!kept.found) {
        stop(Outcome::NoImage, text("info_check_fwm4", "未找到最新版本的 firmware."));
        return;
    }
    image_ = kept.bytes;
    imageSignature_ = kept.signature;
}

void FirmwareUpdate::verifyImage() {
    // Only bytes signed by the configured signer are ever streamed; an unsigned file is removed.
    if (imageSignature_ != signature::Verdict::Valid) {
        QFile::remove(imagePath_);
        QFile::remove(imagePath_ + QLatin1String(signature::kSuffix));
        return;
    }
    const ImageCheck check = checkImage(image_, instrument_.serialText(), instrument_.firmwareVersion());
    if (check == ImageCheck::NotNewer) {
        const QString message = text("info_check_fwm5", "当前 firmware 已经是最新版本.");
        stop(Outcome::NotNewer, message);
        deleteImages();
        return;
    }
    if (check != ImageCheck::Passed) return;
    stream_ = streamData(image_);
    ticks_ = kVerifiedTicks - 1;
}

void FirmwareUpdate::answer(bool yes) {
    if (state_ != Asking && state_ != Ask) return;
    if (yes) {
        state_ = Confirmed;
        return;
    }
    log(text("info_check_fwm8", "取消升级."));
    outcome_ = Outcome::Cancelled;
    outcomeMessage_ = text("info_check_fwm8", "取消升级.");
    state_ = Cleanup;
}

void FirmwareUpdate::enterLoader() {
    transport_.setBaudRate(kLineBaud);
    const auto send = [this] { transport_.write(command::enterLoader()); };
    if (loaderSettleMs_ > 0)
        QTimer::singleShot(loaderSettleMs_, this, send);
    else
        send();
}

void FirmwareUpdate::onLoaderReply(LoaderReply reply) {
    if (!talksToLoader()) return;
    silentTicks_ = 0;
    switch (reply) {
    case LoaderReply::GetSize:
        // The loader talks at its own speed only: having heard it, answer at that speed.
        transport_.setBaudRate(kLoaderBaud);
        transport_.write(command::uploadSize(static_cast<qint32>(stream_.size() - kSumBytes)));
        ++state_;
        break;
    case LoaderReply::ReadyUp:
        state_ = Streaming;
        sent_ = 0;
        sendNextBlock();
        break;
    case LoaderReply::UploadWrong:
        log(text("info_upload_wrong", "软件升级过程出错，将重新升级. ") + QString::number(state_));
        ticks_ = 0;
        break;
    case LoaderReply::UploadRight:
        outcomeMessage_ = text("info_upload_right", "软件升级成功. ") +
                          QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
        log(outcomeMessage_);
        log(QString());
        state_ += Succeeded;
        break;
    case LoaderReply::None:
        break;
    }
}

void FirmwareUpdate::onTransmitEmpty() {
    if (state_ != Streaming) return;
    silentTicks_ = 0;
    if (sent_ >= stream_.size()) {
        state_ = AwaitingVerdict;
        return;
    }
    sendNextBlock();
}

void FirmwareUpdate::sendNextBlock() {
    const QByteArray block = command::uploadBlock(stream_, sent_);
    sent_ += block.size();
    transport_.write(block);
}

void FirmwareUpdate::growWaitingText() {
    waitingText_ += QLatin1Char('.');
    if (waitingText_.size() > kWaitingTextLimit) waitingText_ = kWaitingStart;
    emit waitingTextChanged(waitingText_);
}

void FirmwareUpdate::stop(Outcome outcome, const QString& message) {
    log(message);
    state_ = Idle;
    image_.clear();
    stream_.clear();
    emit stopped();
    emit finished(outcome, message);
}

void FirmwareUpdate::cleanUp() {
    const bool succeeded = state_ > Succeeded && state_ < Cleanup;
    state_ = Idle;
    ticks_ = 0;
    silentTicks_ = 0;
    transport_.setBaudRate(kLineBaud);
    // A verified image stays until it is in the logger, so that a failed update can be tried again
    // without the update server.
    if (succeeded) deleteImages();
    image_.clear();
    stream_.clear();
    emit stopped();
    emit waitingCloseRequested();
    if (succeeded) outcome_ = Outcome::Updated;
    emit finished(outcome_, outcomeMessage_);
}

void FirmwareUpdate::deleteImages() {
    QDir folder(source_.folder);
    const QStringList patterns{QStringLiteral("*") + QLatin1String(kImageExtension),
                               QStringLiteral("*") + QLatin1String(kImageExtension) +
                                   QLatin1String(signature::kSuffix)};
    for (const QString& name : folder.entryList(patterns, QDir::Files))
        folder.remove(name);
}

} // namespace pelago::firmware
