// dororo.d through the reader of the kept state. The file has a fixed size of over 5 MB, most of it
// the live history; the input is laid over a file written by the program: its first bytes over the
// head (window, language, water constants, precisions, ring position), the bytes after that over
// the time stamps of the history, and its last eight bytes over the table rows and the probe height.
#include "fuzz_support.h"

#include "shell/app_settings.h"
#include "shell/persisted_state.h"

#include <cstring>

using namespace pelago;
namespace layout = pelago::persisted_layout;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    static const QByteArray written = encodePersistedState(AppSettings{}, 1);
    static QByteArray file = written;

    const qsizetype length = qsizetype(size);
    const qsizetype head = std::min(length, layout::kTemperatureHistory);
    const qsizetype stamps = std::min(length - head, layout::kTableRows - layout::kStamps);
    const qsizetype tail = length - head >= 8 ? 8 : 0;
    std::memcpy(file.data(), data, size_t(head));
    std::memcpy(file.data() + layout::kStamps, data + head, size_t(stamps));
    std::memcpy(file.data() + layout::kTableRows, data + size - tail, size_t(tail));

    AppSettings settings;
    decodePersistedState(file, settings);

    // Back to the written file for the next run.
    std::memcpy(file.data(), written.constData(), size_t(head));
    std::memcpy(file.data() + layout::kStamps, written.constData() + layout::kStamps, size_t(stamps));
    std::memcpy(file.data() + layout::kTableRows, written.constData() + layout::kTableRows, size_t(tail));
    return 0;
}
