#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace pelago {

// Every value of a profile document as its reader finds it, gathered in one pass over the lines:
// for readers that look up many keys, where a pass per key would make a long file slow to read.
class ProfileValues {
  public:
    // What ProfileDocument::readString gives for the key, or nothing when the key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;

  private:
    friend class ProfileDocument;
    static QString slot(const QString& section, const QString& key);

    QHash<QString, QString> values_; // case-folded "section\nkey" -> value
};

// A settings file in the Windows private-profile form: "[section]" lines, then "key=value" lines.
// Reading follows the platform's rules: section and key names match case-insensitively, the first
// match wins, blanks around names and values are dropped, and so is one pair of surrounding quotes;
// values are cut to 2047 characters. Writing changes only the one line it sets (adding the key at
// the end of its section, or the section at the end of the file) and keeps every other line.
class ProfileDocument {
  public:
    static constexpr int kMaxValueLength = 2047;

    ProfileDocument() = default;
    // A missing or unreadable file gives an empty document.
    static ProfileDocument load(const QString& path);
    static ProfileDocument fromText(const QString& text);

    bool contains(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // The leading integer of the value (optional sign, decimal digits); the default when the key is
    // missing or its value does not start with a number.
    int readInt(const QString& section, const QString& key, int defaultValue) const;
    QStringList sectionNames() const;
    ProfileValues values() const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);

    // Lines end in CR LF, text is UTF-8.
    QString toText() const;
    bool save(const QString& path) const;

  private:
    struct Located {
        qsizetype sectionLine = -1; // index of the "[section]" line, -1 when absent
        qsizetype sectionEnd = -1;  // one past the last line of that section
        qsizetype keyLine = -1;     // index of the key line, -1 when absent
    };
    Located locate(const QString& section, const QString& key) const;

    QStringList lines_;
};

// One-shot helpers that open the file, act and close it again: the settings file is shared with
// another program, so nothing is cached between accesses.
QString readProfileString(const QString& path, const QString& section, const QString& key,
                          const QString& defaultValue = {});
int readProfileInt(const QString& path, const QString& section, const QString& key, int defaultValue);
bool writeProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value);

} // namespace pelago
