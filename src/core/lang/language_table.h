#pragma once

#include <QHash>
#include <QString>

namespace pelago {

// The texts of the current language: every caption and message is looked up by section and key.
// A key the file lacks gives its built-in default; a key present with an empty value gives "". A
// damaged value (control characters, bytes that were no text, a placeholder of the default
// missing) gives the default too, key by key, so that one bad line never blanks a text; a key
// without a built-in text keeps the damaged value's readable characters instead.
class LanguageTable {
  public:
    static constexpr auto kDefaultLanguage = "chinese";

    // Reads every known key from the ".lag" file at `path`; a missing file yields all defaults.
    // Returns whether the file could be read.
    bool load(const QString& path);
    // What went wrong in the last load, naming the file: unreadable (or no known key in it), or
    // which keys were damaged.
    // Empty when the file was read whole, or when no file was asked for.
    QString loadWarning() const { return loadWarning_; }
    void clear();

    // The file's text for the key, or the key's built-in default.
    QString text(const QString& section, const QString& key) const;
    // The file's text for the key, or `defaultText`.
    QString text(const QString& section, const QString& key, const QString& defaultText) const;
    // Whether the loaded file supplied the key (possibly with an empty text).
    bool hasFileText(const QString& section, const QString& key) const;

  private:
    QHash<QString, QString> values_; // "SECTION/key" (upper-cased section, lower-cased key) -> file text
    QString loadWarning_;
};

// The language file for `name` in `folder`: "<name>.lag", or else the first "<name>.*.lag" (the
// language list names such a file by the part before its first dot). Empty when there is none or
// the name is empty or holds a path separator.
QString languageFilePath(const QString& folder, const QString& name);

// The language to apply: the stored name when its file exists in `folder`, otherwise "chinese".
QString resolveLanguage(const QString& folder, const QString& storedName);

// Whether a file's text for a key cannot be shown in place of `defaultText`.
bool isDamagedLanguageText(const QString& value, const QString& defaultText);

} // namespace pelago
