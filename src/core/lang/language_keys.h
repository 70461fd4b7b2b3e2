#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <vector>

namespace pelago {

// Applying a language reads the keys in two passes: the first list sets the main window's captions
// and messages (at start-up and after each change of language), the second list the captions of the
// secondary windows (from the start-up timer, which runs again after a change).
enum class KeyList { First, Second };

// One key of the language files with the text the program shows when a file lacks it.
struct LanguageKey {
    QLatin1StringView section;
    QLatin1StringView key;
    QString defaultText;
    KeyList list = KeyList::First;
    // The PelagoA build leaves three captions at their designed texts and never reads these keys.
    bool readByPelagoA = true;
};

// Every section and key of the language files, in the order the program reads them.
const std::vector<LanguageKey>& languageKeys();

// The entry for section and key (names match case-insensitively, as in the files); null when unknown.
const LanguageKey* findLanguageKey(QStringView section, QStringView key);

// The built-in text of a key; empty for the many keys without one and for unknown keys.
QString defaultLanguageText(QStringView section, QStringView key);

// Texts of the connection section are held in fields of at most this many characters.
inline constexpr int kConnectionTextMaxLength = 100;
inline constexpr QLatin1StringView kConnectionSection{"COMLINK"};

} // namespace pelago
