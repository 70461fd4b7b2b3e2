#pragma once

#include <QByteArray>
#include <QString>

namespace pelago {

// Text files we read may come from older installations written in the Chinese ANSI code page:
// valid UTF-8 (with or without a byte-order mark) is read as UTF-8, anything else as GB18030.
QString decodeText(const QByteArray& bytes);

// Control and direction-format characters (NUL, newline, tab, ESC, U+202E …): they hide text or
// turn it around where it is shown, and a terminal acts on escape sequences.
bool isControlCharacter(QChar c);
// `text` with every such character removed, for showing text that came from elsewhere.
QString withoutControlCharacters(const QString& text);

} // namespace pelago
