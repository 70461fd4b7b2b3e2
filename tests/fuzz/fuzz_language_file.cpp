// A language file (.lag) through the language table and every key the program looks up.
#include "fuzz_support.h"

#include "lang/language_keys.h"
#include "lang/language_table.h"

using namespace pelago;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    const QString path = fuzz::writeScratchFile(QStringLiteral("fuzz.lag"), fuzz::bytesOf(data, size));
    LanguageTable table;
    table.load(path);
    for (const LanguageKey& entry : languageKeys())
        table.text(QString(entry.section), QString(entry.key));
    return 0;
}
