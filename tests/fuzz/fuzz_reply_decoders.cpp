// Every reply decoder on the same arbitrary bytes, with the battery policy on what they give, then
// the echo stripper with a command taken from the front of the input (byte 0 is its length).
// Besides not crashing, each decoder keeps the promises its callers rely on.
#include "fuzz_support.h"

#include "link/battery_policy.h"
#include "link/command_echo.h"
#include "link/loader_reply.h"
#include "link/logger_reply_decoders.h"
#include "link/page_request.h"
#include "link/register_reply_decoders.h"
#include "live/combined_reading.h"

#include <cstdlib>

using namespace pelago;

namespace {

// Ends the process on a broken promise, which libFuzzer reports as a crash together with the
// input. Unlike assert, the check stays active in builds that define NDEBUG.
void require(bool promise) {
    if (!promise) std::abort();
}

bool isPercent(int percent) {
    return percent >= 0 && percent <= 100;
}

// Calls whose result is dropped only check that arbitrary bytes do not crash the decoder; the
// others also check the decoded value.
void decodeLoggerReply(const QByteArray& reply) {
    decodeIdentity(reply);
    decodeChannels(reply);
    if (const auto state = decodeWorkState(reply)) require(reply.size() == 9);
    if (const auto size = decodeMemorySize(reply)) require(size->pageMask >= 0 && size->pageMask <= 0x7FFF);
    decodeMoment(reply);
    decodeInterval(reply);
    decodeTiming(reply);
    decodeWorkMode(reply);
    decodeWorkCount(reply);
    decodeVar(reply);
    decodeLiveValue(reply);
    if (const auto info = decodeInfoText(reply)) require(info->text.size() <= 64);
    decodeMaxPressure(reply);
    // The cast to bool turns the masked bit into 0 or 1, so the comparison holds whichever bit the
    // flag occupies.
    if (const auto header = decodeFileListHeader(reply))
        require(header->firstPage == bool(header->pageField & FileListHeader::kFirstPageFlag));
    CombinedReading::decode(reply, QStringLiteral("1.3.2"));
    parseLoaderReply(reply);
    PageRequest::kindOf(reply);
}

void decodeRegisterReply(const QByteArray& reply) {
    if (const auto serial = decodeSerialNumber(reply)) require(serial->value >= 180000000);
    if (const auto counter = decodeWorkCounter(reply))
        require(isPercent(batteryPercentFromWorkCount(counter->count)));
    if (const auto version = decodeRegisterVersion(reply)) require(version->text().count(u'.') == 3);
    if (const auto supply = decodeSupply(reply)) {
        // A reply without a voltage counts as 0.0, so the battery policy is run for it too.
        const double volts = supply->volts.value_or(0.0);
        require(volts >= 0.0 && volts <= 65.535);
        require(isPercent(batteryPercentFromVolts(volts)));
        isLowInternalBattery(volts, QString::fromLatin1(reply.left(10)));
    }
    decodeCondCoefficients(reply);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    const QByteArray bytes = fuzz::bytesOf(data, size).toByteArray();
    decodeLoggerReply(bytes);
    decodeRegisterReply(bytes);

    if (bytes.isEmpty()) return 0;
    // mid() clips at the end of the input: bytes 05 41 42 give the command 41 42 and nothing
    // received. The next line therefore skips command.size() bytes, not the length byte's value.
    const QByteArray command = bytes.mid(1, quint8(bytes.at(0)));
    const QByteArray received = bytes.mid(1 + command.size());
    const QByteArray reply = dropEcho(received, command);
    // Either nothing was removed or exactly the command's length was. With 3 bytes received and a
    // command of 8, the second case means an empty reply, hence the floor of 0.
    require(reply == received || reply.size() == std::max<qsizetype>(0, received.size() - command.size()));
    isFastRequestEcho(received, command);
    decodeLoggerReply(reply);
    decodeRegisterReply(reply);
    return 0;
}
