// A raw data file (.hyr) through the export to its data CSV, as the data page makes it. Checks on
// the way: a failed export leaves no data CSV behind, and the parallel export writes as many
// records as the sequential decoder finds.
#include "fuzz_support.h"

#include "lang/language_table.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "view/export_job.h"
#include "view/line_count_file.h"
#include "view/raw_file_decoder.h"

#include <QFile>

#include <cstdlib>

using namespace pelago;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    static const LanguageTable language;
    static const AppFolder folder(fuzz::scratchFolder());
    static const AppSettings settings = [] {
        AppSettings s;
        s.disInside = 1; // every derived column
        return s;
    }();
    const QString rawPath =
        fuzz::writeScratchFile(QStringLiteral("bakhyr/PB0042/fuzz.hyr"), fuzz::bytesOf(data, size));
    const QString csvPath = ExportJob::csvPathFor(folder, rawPath);

    const ExportOutcome outcome = ExportJob::exportFile(folder, settings, language, rawPath);
    const bool csvLeft = QFile::exists(csvPath);
    if (outcome.ok != csvLeft || outcome.reused) std::abort();
    if (outcome.ok) {
        qint64 sequential = 0;
        decodeRawFile(rawPath, {}, [&](DataRecord&) { ++sequential; });
        if (sequential != outcome.recordCount) std::abort();
    }
    QFile::remove(csvPath);
    QFile::remove(LineCountFile::pathFor(csvPath));
    return 0;
}
