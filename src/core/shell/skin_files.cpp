/*
 * Names the pictures the program needs and reports which ones cannot be found. Each name is looked
 * up through the application folder's search order, so a picture in the shared data folder counts
 * as present.
 */
#include "skin_files.h"

#include "app_folder.h"

#include <QFileInfo>

namespace pelago {

const QStringList& skinFileNames() {
    static const QStringList names{
        QStringLiteral("Syscaco.svd"), QStringLiteral("Syscact.svd"), QStringLiteral("Syscacr.svd"),
        QStringLiteral("Syscacf.svd"), QStringLiteral("Syscace.svd"), QStringLiteral("Syscacl.svd"),
        QStringLiteral("Syscacq.svd"), QStringLiteral("bat1.sdv"),    QStringLiteral("bat2.sdv"),
        QStringLiteral("bat3.sdv"),    QStringLiteral("menupg.svd"),
    };
    return names;
}

QString firstMissingSkinFile(const AppFolder& folder) {
    // With nothing missing the list is empty, and value(0) then gives an empty text where indexing
    // would be invalid.
    return missingSkinFiles(folder).value(0);
}

QStringList missingSkinFiles(const AppFolder& folder) {
    QStringList missing;
    for (const QString& name : skinFileNames())
        if (!QFileInfo::exists(folder.resource(name))) missing << name;
    return missing;
}

} // namespace pelago
