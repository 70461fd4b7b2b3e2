/*
 * Splits a number of seconds into days, hours, minutes and seconds and joins them with translated
 * unit words.
 */
#include "duration_text.h"

#include "lang/language_table.h"

namespace pelago {

QString durationText(qint64 seconds, const LanguageTable& language) {
    const QString section = QStringLiteral("BIT");
    // Each remainder feeds the next smaller unit: 93784 s gives 1 day, 2 hours, 3 minutes, 4
    // seconds. Days have no upper limit.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(seconds / 86400)
        .arg(language.text(section, QStringLiteral("day")))
        .arg(seconds % 86400 / 3600)
        .arg(language.text(section, QStringLiteral("hour")))
        .arg(seconds % 3600 / 60)
        .arg(language.text(section, QStringLiteral("minute")))
        .arg(seconds % 60)
        .arg(language.text(section, QStringLiteral("second")));
}

} // namespace pelago
