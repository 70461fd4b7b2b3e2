/*
 * Builds the caption and body of the box that reports missing pictures. Both texts come from the
 * language table with a built-in fallback, so the box has words even when no language file
 * supplied them.
 */
#include "missing_pictures_notice.h"

#include "lang/language_keys.h"
#include "lang/language_table.h"

#include <QDir>

namespace pelago {

namespace {
QString neverBlank(const LanguageTable& language, const QString& key) {
    const QString section = QStringLiteral("SYSTEMINFORMATION");
    const QString text = language.text(section, key);
    // Spaces alone count as blank, but a text that is used keeps its own spacing.
    return text.trimmed().isEmpty() ? defaultLanguageText(section, key) : text;
}
} // namespace

MissingPicturesNotice missingPicturesNotice(const LanguageTable& language, const QString& folder,
                                            const QStringList& missing) {
    QString text = neverBlank(language, QStringLiteral("systemfileerror"));
    text += u'\n' + QDir::toNativeSeparators(folder) + u':';
    for (const QString& name : missing)
        text += QStringLiteral("\n  ") + name;
    return {neverBlank(language, QStringLiteral("systemerrorinfo")), text};
}

} // namespace pelago
