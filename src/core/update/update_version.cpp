/*
 * Splits dotted version texts into integers and orders two of them by the first position where
 * they differ. Both sides go through the same parser.
 */
#include "update_version.h"

namespace pelago::update {

QList<int> versionNumbers(const QString& text) {
    QString digits = text.trimmed();
    if (digits.startsWith(u'V', Qt::CaseInsensitive)) digits.remove(0, 1);
    QList<int> numbers;
    for (const QString& part : digits.split(u'.')) {
        bool ok = false;
        const int n = part.toInt(&ok);
        // toInt accepts a leading plus sign, so that needs its own test; an empty part, as in
        // "1..2", already fails ok.
        if (!ok || n < 0 || part.startsWith(u'+')) return {};
        numbers.append(n);
    }
    return numbers;
}

bool isLaterVersion(const QString& candidate, const QString& running) {
    const QList<int> a = versionNumbers(candidate);
    const QList<int> b = versionNumbers(running);
    if (a.isEmpty() || b.isEmpty()) return false;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int x = a.value(i, 0);
        const int y = b.value(i, 0);
        if (x != y) return x > y;
    }
    return false;
}

} // namespace pelago::update
