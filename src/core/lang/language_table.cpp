#include "language_table.h"

#include "common/profile_file.h"
#include "common/text_codec.h"
#include "language_keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace pelago {

namespace {
QString slot(const QString& section, const QString& key) {
    return section.toUpper() + u'/' + key.toLower();
}

// Line by line, so that a line of broken bytes damages that line only and not the whole file's
// encoding (one bad byte would otherwise have every UTF-8 line read as legacy text).
QString decodeLines(const QByteArray& bytes) {
    QStringList lines;
    for (const QByteArray& line : bytes.split('\n'))
        lines << decodeText(line);
    return lines.join(u'\n');
}

QString readableRest(const QString& value) {
    QString rest;
    for (const QChar c : value)
        if (c != QChar::ReplacementCharacter && (!isControlCharacter(c) || c == u'\t')) rest += c;
    return rest;
}
} // namespace

bool LanguageTable::load(const QString& path) {
    values_.clear();
    loadWarning_.clear();
    if (path.isEmpty()) return false;
    QFile handle(path);
    if (!QFileInfo(path).isFile() || !handle.open(QIODevice::ReadOnly)) {
        loadWarning_ = defaultLanguageText(u"SYSTEMINFORMATION", u"info_lang_unreadable").arg(path);
        return false;
    }
    const ProfileValues file = ProfileDocument::fromText(decodeLines(handle.readAll())).values();
    QStringList damaged;
    for (const LanguageKey& entry : languageKeys()) {
        const QString section(entry.section);
        const QString key(entry.key);
        std::optional<QString> value = file.value(section, key);
        if (!value) continue;
        if (isDamagedLanguageText(*value, entry.defaultText)) {
            damaged << key;
            // Without a built-in text the readable rest beats a blank caption.
            if (!entry.defaultText.isEmpty()) continue;
            value = readableRest(*value);
        }
        if (entry.section == kConnectionSection) value->truncate(kConnectionTextMaxLength);
        values_.insert(slot(section, key), *value);
    }
    // A file in which no known key could be found (another kind of file, or bytes that are no
    // text) gives built-in texts only, as an unreadable one does.
    if (values_.isEmpty() && damaged.isEmpty())
        loadWarning_ = defaultLanguageText(u"SYSTEMINFORMATION", u"info_lang_unreadable").arg(path);
    else if (!damaged.isEmpty())
        loadWarning_ =
            defaultLanguageText(u"SYSTEMINFORMATION", u"info_lang_damaged").arg(path, damaged.join(u", "));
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

bool isDamagedLanguageText(const QString& value, const QString& defaultText) {
    // U+FFFD stands for bytes that were no text in the file's encoding.
    for (const QChar c : value)
        if (c == QChar::ReplacementCharacter || (isControlCharacter(c) && c != u'\t')) return true;
    // A message that lost its %1 would lose the file name or number it exists to show.
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    for (const QRegularExpressionMatch& m : placeholder.globalMatch(defaultText))
        if (!value.contains(m.captured())) return true;
    return false;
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
