#pragma once

#include <QHash>
#include <QString>

namespace pelago {

// The texts of the current language: every caption and message is looked up by section and key.
// A key the file lacks gives its built-in default; a key present with an empty value gives "".
class LanguageTable {
public:
    static constexpr auto kDefaultLanguage = "chinese";

    // Reads every known key from the ".lag" file at `path`; a missing file yields all defaults.
    void load(const QString& path);
    void clear();

    QString text(const QString& section, const QString& key) const;
    QString text(const QString& section, const QString& key, const QString& defaultText) const;

private:
    QHash<QString, QString> values_; // "SECTION/key" (upper-cased section) -> text from the file
};

} // namespace pelago
