/*
 * Keeps a settings file as a list of text lines and scans them for each lookup, so comments, order
 * and unknown lines survive an edit. A lookup goes through locate(), which reports line indexes;
 * reads then parse the line found, and writes replace, insert or append there. The indexes hold
 * only until lines_ changes, so they are never kept between calls. values() picks the same lines
 * in a single pass and has to stay in step with locate().
 */
#include "profile_file.h"

#include "atomic_file.h"
#include "text_codec.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace pelago {

namespace {

bool sectionOf(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'[')) return false;
    // A missing closing bracket is accepted: "[ Main" gives "Main". Text after the bracket is
    // ignored, so "[Main] x" gives "Main" too.
    const qsizetype close = t.indexOf(u']');
    *name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return true;
}

bool keyOf(const QString& line, QString* key, QString* value) {
    const QString t = line.trimmed();
    if (t.startsWith(u';')) return false;
    // The first equals sign splits the line: "a=b=c" has the key "a" and the value "b=c".
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0) return false;
    *key = t.left(eq).trimmed();
    if (value) *value = t.mid(eq + 1).trimmed();
    return true;
}

// The size check keeps a lone quote from serving as both ends. Quotes go before the cut, so they
// do not count towards the limit.
QString unquoted(QString value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.left(ProfileDocument::kMaxValueLength);
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

ProfileDocument ProfileDocument::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return fromText(decodeText(file.readAll()));
}

ProfileDocument ProfileDocument::fromText(const QString& text) {
    ProfileDocument doc;
    // The CR LF alternative stands first, so the pair is one break and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    doc.lines_ = text.split(lineBreak);
    // Text that ends in a line break splits into one more, empty piece. Dropping it keeps a load
    // and save from adding a blank line each time, and makes empty text an empty document.
    if (!doc.lines_.isEmpty() && doc.lines_.back().isEmpty()) doc.lines_.removeLast();
    return doc;
}

// Stops at the header after the matching section. For the lines "[A]", "x=1", "", "[B]", looking
// up x in A gives sectionLine 0, keyLine 1 and sectionEnd 3.
ProfileDocument::Located ProfileDocument::locate(const QString& section, const QString& key) const {
    Located where;
    bool inSection = false;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        QString name;
        if (sectionOf(lines_[i], &name)) {
            if (inSection) {
                where.sectionEnd = i;
                return where;
            }
            inSection = sameName(name, section);
            if (inSection) where.sectionLine = i;
            continue;
        }
        // Once the key is found the loop still runs on, because sectionEnd is not known yet.
        if (!inSection || where.keyLine >= 0) continue;
        QString k;
        if (keyOf(lines_[i], &k, nullptr) && sameName(k, key)) where.keyLine = i;
    }
    if (inSection) where.sectionEnd = lines_.size();
    return where;
}

bool ProfileDocument::contains(const QString& section, const QString& key) const {
    return locate(section, key).keyLine >= 0;
}

QString ProfileDocument::readString(const QString& section, const QString& key,
                                    const QString& defaultValue) const {
    const Located where = locate(section, key);
    // The default is cut like a stored value, but quotes around it stay.
    if (where.keyLine < 0) return defaultValue.left(kMaxValueLength);
    QString k, value;
    keyOf(lines_[where.keyLine], &k, &value);
    return unquoted(value);
}

int ProfileDocument::readInt(const QString& section, const QString& key, int defaultValue) const {
    if (!contains(section, key)) return defaultValue;
    // "12abc" reads as 12 and "0x10" as 0. Digits too long for 64 bits give the default.
    static const QRegularExpression leadingInt(QStringLiteral("^[+-]?\\d+"));
    const auto match = leadingInt.match(readString(section, key));
    if (!match.hasMatch()) return defaultValue;
    bool ok = false;
    const qlonglong v = match.captured(0).toLongLong(&ok);
    return ok ? static_cast<int>(v) : defaultValue;
}

QStringList ProfileDocument::sectionNames() const {
    QStringList names;
    QString name;
    for (const QString& line : lines_)
        if (sectionOf(line, &name)) names << name;
    return names;
}

ProfileValues ProfileDocument::values() const {
    // The same rules as locate(): only the first section of a name counts, and in it the first
    // line of a key.
    ProfileValues all;
    QSet<QString> sectionsSeen;
    QString section;
    bool reading = false;
    for (const QString& line : lines_) {
        QString name;
        if (sectionOf(line, &name)) {
            section = name;
            const QString folded = name.toCaseFolded();
            // A repeated section name switches reading off until a header with a new name comes.
            reading = !sectionsSeen.contains(folded);
            sectionsSeen.insert(folded);
            continue;
        }
        QString key, value;
        if (!reading || !keyOf(line, &key, &value)) continue;
        const QString slot = ProfileValues::slot(section, key);
        if (!all.values_.contains(slot)) all.values_.insert(slot, unquoted(value));
    }
    return all;
}

// A key with nothing after its equals sign gives an empty string, which differs from the nullopt
// of a missing key.
std::optional<QString> ProfileValues::value(const QString& section, const QString& key) const {
    const auto found = values_.constFind(slot(section, key));
    if (found == values_.cend()) return std::nullopt;
    return *found;
}

QString ProfileValues::slot(const QString& section, const QString& key) {
    // Names hold no line breaks, so the pair is unambiguous.
    return section.toCaseFolded() + u'\n' + key.toCaseFolded();
}

void ProfileDocument::writeString(const QString& section, const QString& key, const QString& value) {
    const QString line = key + u'=' + value;
    const Located where = locate(section, key);
    if (where.keyLine >= 0) {
        lines_[where.keyLine] = line;
    } else if (where.sectionLine >= 0) {
        // Insert after the last non-blank line of the section, so blank separators stay between sections.
        qsizetype at = where.sectionEnd;
        // With "[A]", "x=1", "", "[B]" the position moves from 3 back to 2, so the new key lands
        // above the blank line. The header bounds the walk when the section holds only blanks.
        while (at - 1 > where.sectionLine && lines_[at - 1].trimmed().isEmpty())
            --at;
        lines_.insert(at, line);
    } else {
        lines_ << u'[' + section + u']' << line;
    }
}

void ProfileDocument::removeKey(const QString& section, const QString& key) {
    const Located where = locate(section, key);
    // Only the first match goes; a duplicate further down the section is what reads find from then
    // on.
    if (where.keyLine >= 0) lines_.removeAt(where.keyLine);
}

QString ProfileDocument::toText() const {
    QString text;
    for (const QString& line : lines_)
        text += line + QStringLiteral("\r\n");
    return text;
}

bool ProfileDocument::save(const QString& path) const {
    return writeFileAtomically(path, toText().toUtf8());
}

QString readProfileString(const QString& path, const QString& section, const QString& key,
                          const QString& defaultValue) {
    return ProfileDocument::load(path).readString(section, key, defaultValue);
}

int readProfileInt(const QString& path, const QString& section, const QString& key, int defaultValue) {
    return ProfileDocument::load(path).readInt(section, key, defaultValue);
}

bool writeProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value) {
    ProfileDocument doc = ProfileDocument::load(path);
    doc.writeString(section, key, value);
    return doc.save(path);
}

} // namespace pelago
