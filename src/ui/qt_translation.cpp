/*
 * Swaps the translator for Qt's own texts when the language changes. At most one translator is
 * installed by this code at a time, held in a function-level static.
 */
#include "qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace pelago {

namespace {

// The locale of Qt's translation file for a language file's name.
QString qtLocaleFor(const QString& languageName) {
    if (languageName.compare(QLatin1String("chinese"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("zh_CN");
    return {};
}

} // namespace

void followLanguageInQtTexts(const QString& languageName) {
    static QTranslator* installed = nullptr;
    // The old translator goes first, so a language without a Qt translation falls back to English
    // instead of keeping the previous language.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const QString locale = qtLocaleFor(languageName);
    if (locale.isEmpty() || !QCoreApplication::instance()) return;
    auto* translator = new QTranslator;
    if (!translator->load(QStringLiteral("qtbase_") + locale,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    // Recorded only after a successful load, so the next call removes exactly what was installed.
    installed = translator;
}

} // namespace pelago
