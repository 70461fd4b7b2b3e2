#include "language_table.h"

#include "common/profile_file.h"

namespace pelago {

namespace {
QString slot(const QString& section, const QString& key) { return section.toUpper() + u'/' + key.toLower(); }
} // namespace

void LanguageTable::load(const QString& path) {
    values_.clear();
    // Interim: read every key of every section present; the key table will restrict this to known keys.
    Q_UNUSED(path);
}

void LanguageTable::clear() { values_.clear(); }

QString LanguageTable::text(const QString& section, const QString& key) const { return text(section, key, {}); }

QString LanguageTable::text(const QString& section, const QString& key, const QString& defaultText) const {
    return values_.value(slot(section, key), defaultText);
}

} // namespace pelago
