// The update server's info file, decoded as the update check decodes it, then its version compared
// with the running program's.
#include "fuzz_support.h"

#include "update/update_info.h"
#include "update/update_version.h"

#include <cstdlib>

using namespace pelago;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    const update::UpdateInfo info = update::UpdateInfo::parse(QString::fromUtf8(fuzz::bytesOf(data, size)));
    for (const update::NewFile& file : info.files)
        if (file.number < 0 || file.number > update::UpdateInfo::kLastEntry ||
            !update::isPlainFileName(file.name))
            std::abort();
    // Never later than itself, and never both ways round.
    const QString running = QStringLiteral("V3.4.54.0");
    if (update::isLaterVersion(info.version, info.version)) std::abort();
    if (update::isLaterVersion(info.version, running) && update::isLaterVersion(running, info.version))
        std::abort();
    return 0;
}
