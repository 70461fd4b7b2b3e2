/*
 * Plays the loader as a phase machine: wake() asks for the size, receive() gathers bytes until the
 * size answer and then the announced stream are complete, and finishUpload() checks the closing
 * sum. A wrong sum leaves the phase at Streaming, so the next stream needs no new size. A right
 * one stores the version for takeNewVersion() and switches the loader off.
 */
#include "boot_loader.h"

#include "common/byte_codec.h"

namespace pelago::sim {

namespace {
constexpr char kSizeTag[] = "upsize=";
// The tag, the u32 size and one closing character: 12 bytes.
constexpr qsizetype kSizeAnswerBytes = 7 + 4 + 1;
} // namespace

SimReply BootLoader::say(const char* text) const {
    return {QByteArrayLiteral("!\x0F") + QByteArray(text), 0, kLoaderBaud};
}

SimReply BootLoader::wake() {
    if (options_.fault == LoaderOptions::Fault::Silent) return {};
    phase_ = Phase::AwaitSize;
    received_.clear();
    SimReply reply = say("getsize:");
    reply.delayBeforeMs = options_.wakeDelayMs;
    return reply;
}

QList<SimReply> BootLoader::receive(const QByteArray& bytes) {
    if (phase_ == Phase::Off || phase_ == Phase::Done) return {};
    received_ += bytes;
    if (phase_ == Phase::AwaitSize) {
        const qsizetype at = received_.indexOf(kSizeTag);
        // The answer may arrive in pieces, so nothing is read until all 12 bytes from the tag on
        // are there.
        if (at < 0 || received_.size() < at + kSizeAnswerBytes) return {};
        expected_ = static_cast<quint32>(readInt32BE(received_, at + 7));
        received_.clear();
        phase_ = Phase::Streaming;
        return {say("readyup:")};
    }
    if (received_.size() < expected_) return {};
    return finishUpload();
}

QList<SimReply> BootLoader::finishUpload() {
    const QByteArray data = received_.left(expected_);
    received_.clear();
    ++attempts_;
    if (options_.fault == LoaderOptions::Fault::NoVerdict) {
        phase_ = Phase::Done;
        return {};
    }
    // Bytes are added unsigned; a plain char of 0x80 or more could count as negative.
    quint32 sum = 0;
    for (qsizetype i = 0; i < data.size() - 4; ++i)
        sum += static_cast<quint8>(data[i]);
    // The length test comes first and guards the read of the last four bytes. Payload 01 00 00 02
    // 05 needs the sum 00 00 00 08.
    const bool right = data.size() > 8 && sum == static_cast<quint32>(readInt32BE(data, data.size() - 4)) &&
                       !(options_.fault == LoaderOptions::Fault::WrongOnce && attempts_ == 1);
    if (!right) {
        SimReply again = say("readyup:");
        again.delayBeforeMs = 100; // the loader clears its buffer first
        return {say("uploadiswrong"), again};
    }
    newVersion_ = std::array<quint8, 4>{static_cast<quint8>(data[0]), static_cast<quint8>(data[1]),
                                        static_cast<quint8>(data[2]), static_cast<quint8>(data[3])};
    ++uploads_;
    phase_ = Phase::Off;
    return {say("uploadisright")};
}

std::optional<std::array<quint8, 4>> BootLoader::takeNewVersion() {
    auto version = newVersion_;
    newVersion_.reset();
    return version;
}

} // namespace pelago::sim
