/*
 * Changes the list before it signals, so a directly connected slot already finds the new state in
 * lines().
 */
#include "journal.h"

#include <QDateTime>

namespace pelago {

void Journal::append(const QString& line) {
    lines_ << line;
    emit lineAppended(line);
}

void Journal::clear() {
    lines_.clear();
    emit cleared();
}

QString Journal::actionStamp() {
    return QStringLiteral(" (") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral(").");
}

} // namespace pelago
