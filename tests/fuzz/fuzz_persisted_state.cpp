// dororo.d through the readers of its parts. The whole file is over 5 MB, mostly the live history:
// reading it all for every input would make each run as slow as a hang. So the input's first bytes
// are laid over the head of a file written by the program (window, language, water constants,
// precisions, ring position), its last eight bytes are the tail (table rows, probe height) and the
// bytes between are read as time stamps of the history, 21 bytes each.
#include "fuzz_support.h"

#include "shell/app_settings.h"
#include "shell/persisted_state.h"

using namespace pelago;
namespace layout = pelago::persisted_layout;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    static const QByteArray writtenHead =
        encodePersistedState(AppSettings{}, 1).left(layout::kTemperatureHistory);
    const QByteArrayView input = fuzz::bytesOf(data, size);

    QByteArray head = writtenHead;
    const qsizetype headBytes = std::min(input.size(), layout::kTemperatureHistory);
    head.replace(0, headBytes, input.first(headBytes).toByteArray());
    // One settings object for every run: with its history of 100 000 entries, making one costs more
    // than reading the input. The readers set every field they read.
    static AppSettings settings;
    decodePersistedHead(head, settings);

    const qsizetype tailBytes = input.size() - headBytes >= layout::kTailBytes ? layout::kTailBytes : 0;
    decodePersistedTail(input.last(tailBytes).toByteArray(), settings);

    const QByteArrayView stamps = input.sliced(headBytes, input.size() - headBytes - tailBytes);
    for (qsizetype at = 0; at < stamps.size(); at += layout::kStampBytes)
        decodePersistedStamp(
            stamps.sliced(at, std::min(layout::kStampBytes, stamps.size() - at)).toByteArray());
    return 0;
}
