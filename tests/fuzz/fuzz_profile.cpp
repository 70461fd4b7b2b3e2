// The settings file (Dororo.ini) through every reader of its keys: the main program's settings, the
// calculator's, the firmware source and the service access codes. Then the document's own rule: a
// value written under any section found in the file reads back as written.
#include "fuzz_support.h"

#include "common/profile_file.h"
#include "service/service_access_codes.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "shell/settings_file.h"
#include "update/firmware/firmware_source.h"
#include "wave/calculator_settings.h"

#include <cstdlib>

using namespace pelago;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    static const AppFolder folder(fuzz::scratchFolder());
    const QString path = fuzz::writeScratchFile(QStringLiteral("Dororo.ini"), fuzz::bytesOf(data, size));

    // One settings object for every run: with its live history, making one costs more than the run.
    static AppSettings settings;
    loadSettings(folder, settings);
    CalculatorSettings::read(path);
    firmware::readFirmwareSource(path, folder.root());
    ServiceAccessCodes::load(path).promptText();

    ProfileDocument document = ProfileDocument::load(path);
    const QString value = QStringLiteral("written value");
    for (const QString& section : document.sectionNames()) {
        if (section.contains(u']')) continue; // such a name cannot be written back as a section line
        document.writeString(section, QStringLiteral("FUZZKEY"), value);
        if (document.readString(section, QStringLiteral("FUZZKEY")) != value) std::abort();
    }
    return 0;
}
