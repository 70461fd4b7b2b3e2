#pragma once

#include <QList>
#include <QString>

namespace pelago::update {

// A dotted version such as "V3.4.54.1": its numbers, the leading "V" ignored. Empty when the text
// is not a version (a part that is not a number, or no part at all).
QList<int> versionNumbers(const QString& text);

// True when `candidate` is a later version than `running`, compared number by number ("1.3.10.0"
// is later than "1.3.9.0"; a missing trailing number counts as 0). A text that is not a version is
// never later, so a damaged info file cannot offer anything.
bool isLaterVersion(const QString& candidate, const QString& running);

} // namespace pelago::update
