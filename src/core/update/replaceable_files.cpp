/*
 * Decides by name alone, without touching the disk, whether an update entry may replace a file.
 * The name must be plain and then match a fixed program name or, for entries other than 0, look
 * like a language file or a known picture.
 */
#include "replaceable_files.h"

#include "shell/skin_files.h"
#include "update_info.h"

#include <QStringList>

namespace pelago::update {

namespace {

// The programs of both application folders.
const QStringList& programNames() {
    static const QStringList names{QStringLiteral("Pelago"),     QStringLiteral("Pelago2"),
                                   QStringLiteral("PelagoA_B"),  QStringLiteral("Seastat"),
                                   QStringLiteral("pelago-cli"), QStringLiteral("pelago-logger-sim")};
    return names;
}

bool isLanguageFile(const QString& name) {
    const QString suffix = QStringLiteral(".lag");
    // A bare ".lag" or a hidden ".x.lag" is refused.
    return name.size() > suffix.size() && name.endsWith(suffix) && !name.startsWith(u'.');
}

bool isPicture(const QString& name) {
    return skinFileNames().contains(name) || name == QLatin1String("mainico.png") ||
           name == QLatin1String("mainico.jpg");
}

} // namespace

bool isReplaceableFileName(const QString& name, int entry) {
    if (!isPlainFileName(name)) return false;
    if (programNames().contains(name)) return true;
    // With entry 3 "english.lag" passes; with entry 0 it fails, as only program names are left to
    // match.
    return entry != 0 && (isLanguageFile(name) || isPicture(name));
}

} // namespace pelago::update
