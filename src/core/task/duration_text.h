#pragma once

#include <QString>

namespace pelago {

class LanguageTable;

// "d day h hour m minute s second" for a number of seconds, the unit words from the language
// section BIT, every part separated by one blank.
QString durationText(qint64 seconds, const LanguageTable& language);

} // namespace pelago
