/*
 * Turns file bytes of unknown encoding into text, trying strict UTF-8 first, and filters control
 * and format characters out of text meant for display.
 */
#include "text_codec.h"

#include <QStringDecoder>

namespace pelago {

QString decodeText(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end count as an error.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    QStringDecoder gb("GB18030");
    if (gb.isValid()) return gb(bytes);
    return QString::fromLatin1(bytes);
}

bool isControlCharacter(QChar c) {
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
}

QString withoutControlCharacters(const QString& text) {
    QString shown = text;
    shown.removeIf(isControlCharacter);
    return shown;
}

} // namespace pelago
