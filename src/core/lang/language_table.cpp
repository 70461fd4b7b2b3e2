/*
 * Holds the texts of one language file in a hash and answers lookups by section and key. load()
 * walks the program's own key list rather than the file, so entries the program does not know are
 * ignored. Storing and looking up both go through slot(), which makes letter case irrelevant. The
 * free functions turn a stored language name into a file path and fall back to the default
 * language when no file matches.
 */
#include "language_table.h"

#include "common/profile_file.h"
#include "language_keys.h"

#include <QDir>
#include <QFileInfo>

namespace pelago {

namespace {
QString slot(const QString& section, const QString& key) {
    return section.toUpper() + u'/' + key.toLower();
}
} // namespace

bool LanguageTable::load(const QString& path) {
    // Cleared before the file check, so a failed load leaves no texts of the previous language
    // behind.
    values_.clear();
    if (!QFileInfo(path).isFile()) return false;
    const ProfileValues file = ProfileDocument::load(path).values();
    for (const LanguageKey& entry : languageKeys()) {
        const QString section(entry.section);
        const QString key(entry.key);
        std::optional<QString> value = file.value(section, key);
        // Nothing is stored for an absent key; text() and hasFileText() rely on this to tell it
        // from an empty text.
        if (!value) continue;
        if (entry.section == kConnectionSection) value->truncate(kConnectionTextMaxLength);
        values_.insert(slot(section, key), *value);
    }
    return true;
}

void LanguageTable::clear() {
    values_.clear();
}

QString LanguageTable::text(const QString& section, const QString& key) const {
    const auto found = values_.constFind(slot(section, key));
    return found != values_.cend() ? *found : defaultLanguageText(section, key);
}

QString LanguageTable::text(const QString& section, const QString& key, const QString& defaultText) const {
    return values_.value(slot(section, key), defaultText);
}

bool LanguageTable::hasFileText(const QString& section, const QString& key) const {
    return values_.contains(slot(section, key));
}

QString languageFilePath(const QString& folder, const QString& name) {
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\')) return {};
    const QDir dir(folder);
    const QString exact = dir.filePath(name + QStringLiteral(".lag"));
    // An exact match wins: with both de.lag and de.v2.lag present, "de" gives de.lag.
    if (QFileInfo(exact).isFile()) return exact;
    // Found the way the language list is filled, so every listed name leads back to its file
    // ("de.v2.lag" is listed as "de").
    for (const QString& fileName : dir.entryList({QStringLiteral("*.lag")}, QDir::Files, QDir::Name))
        if (fileName.section(u'.', 0, 0) == name) return dir.filePath(fileName);
    return {};
}

QString resolveLanguage(const QString& folder, const QString& storedName) {
    return languageFilePath(folder, storedName).isEmpty()
               ? QString::fromLatin1(LanguageTable::kDefaultLanguage)
               : storedName;
}

} // namespace pelago
