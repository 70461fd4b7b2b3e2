/*
 * Formats an entry's list texts and counts its pages.
 */
#include "instrument_file_entry.h"

#include "common/logger_time.h"

namespace pelago {

QString InstrumentFileEntry::displayText() const {
    // Padding the number to 4 characters keeps the time at the offset startTimeText() cuts from.
    const QString text = QString::number(number).leftJustified(4, u' ') + timeText(startSeconds) +
                         QStringLiteral("  ") + QString::number(sharePercent, 'f', 2) + u'%';
    return text.left(kDisplayTextMax);
}

QString InstrumentFileEntry::rangeText() const {
    return (QString::number(firstPage) + u'-' + QString::number(lastPage)).left(kRangeTextMax);
}

int InstrumentFileEntry::pageCount(int lastUsablePage) const {
    const int pages = lastPage - firstPage + 1;
    // Pages 4000 to 99 with last usable page 4095 give -3900 + 4096 = 196.
    return pages > 0 ? pages : pages + lastUsablePage + 1;
}

} // namespace pelago
