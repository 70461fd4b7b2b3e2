#include "update_info.h"

#include "replaceable_files.h"

namespace pelago::update {

namespace {

constexpr int kValueLength = 100;

// The value that starts at `from`: at most 100 characters, up to the end of its line. A value that
// no line end follows reads as empty, as a line cut short by the server may be damaged.
QString lineValue(const QString& text, qsizetype from) {
    const QString window = text.mid(from, kValueLength);
    qsizetype end = window.indexOf(u'\r');
    const qsizetype feed = window.indexOf(u'\n');
    if (feed >= 0 && (end < 0 || feed < end)) end = feed;
    return end < 0 ? QString() : window.left(end);
}

// The value after `word`: the text after its "=", every blank and "=" removed, so that
// "softversion=V3.4.55.0" and "softversion = V3.4.55.0" both read "V3.4.55.0".
QString assignedValue(const QString& text, qsizetype wordEnd) {
    QString value = lineValue(text, wordEnd);
    value.remove(u' ');
    value.remove(u'\t');
    value.remove(u'=');
    return value;
}

} // namespace

bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':');
}

UpdateInfo UpdateInfo::parse(const QString& text) {
    UpdateInfo info;
    const QString versionWord = QStringLiteral("softversion");
    if (const qsizetype at = text.indexOf(versionWord); at >= 0) {
        info.hasVersion = true;
        info.version = assignedValue(text, at + versionWord.size()).toUpper();
    }
    const QString noteWord = QStringLiteral("note =");
    if (const qsizetype at = text.indexOf(noteWord); at >= 0) {
        info.hasNote = true;
        info.note = lineValue(text, at + noteWord.size()).trimmed();
    }
    for (int n = 0; n <= kLastEntry; ++n) {
        const QString word = QStringLiteral("newfile%1").arg(n, 2, 10, QLatin1Char('0'));
        const qsizetype at = text.indexOf(word);
        if (at < 0) continue;
        const QString name = assignedValue(text, at + word.size());
        if (isReplaceableFileName(name, n)) info.files.append({n, name});
    }
    return info;
}

} // namespace pelago::update
