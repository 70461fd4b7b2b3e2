#pragma once

#include <QString>

namespace pelago {

// One file in the logger's memory as the file-list scan found it: the numbered line the list shows
// and the page range the downloads read. The first page is numerically larger than the last page
// when the file wraps round the end of memory.
struct InstrumentFileEntry {
    static constexpr int kDisplayTextMax = 100;
    static constexpr int kRangeTextMax = 20;
    static constexpr int kStartTimeOffset = 4; // characters 5..23 of the display text
    static constexpr int kStartTimeLength = 19;

    int number = 0;          // 1-based, newest file first
    qint64 startSeconds = 0; // seconds since 2000-01-01, from the first page's header
    double sharePercent = 0; // share of the memory
    int firstPage = 0;
    int lastPage = 0;

    // "1   2024-05-01 08:00:00  0.52%"
    QString displayText() const;
    // "1200-1263"
    QString rangeText() const;
    // The start time as the display text shows it, "yyyy-MM-dd HH:mm:ss".
    QString startTimeText() const { return displayText().mid(kStartTimeOffset, kStartTimeLength); }
    // Pages in the file, counting across the end of memory (`lastUsablePage` is the memory's last page).
    int pageCount(int lastUsablePage) const;
};

} // namespace pelago
