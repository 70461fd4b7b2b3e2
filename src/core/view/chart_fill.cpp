/*
 * Turns table text into chart input: a column choice becomes series flags, rows become points for
 * the flagged series, and a column title becomes a short caption. The functions share no state; a
 * series has the same index in the flags, the row values and the point lists.
 */
#include "chart_fill.h"

#include <QStringEncoder>

namespace pelago {

std::array<bool, ChartFill::kSeries> ChartFill::seriesForColumn(int column) {
    for (int s = 0; s < kSeries; ++s) {
        if (kSourceColumns[size_t(s)] == column) {
            std::array<bool, kSeries> only{};
            only[size_t(s)] = true;
            return only;
        }
    }
    return {true, true, true};
}

std::array<QList<ChartPoint>, ChartFill::kSeries>
ChartFill::fill(const QList<ChartRow>& rows, const std::array<bool, kSeries>& ticked, bool shortValues) {
    std::array<QList<ChartPoint>, kSeries> points;
    for (const ChartRow& row : rows) {
        if (row.time.size() <= 1) continue;
        for (size_t s = 0; s < size_t(kSeries); ++s) {
            if (!ticked[s]) continue;
            const QString& cell = row.values[s];
            // The length counts blanks, since trimming comes later: without short values "12" is
            // skipped and "1.2" is kept.
            if (!shortValues && cell.size() <= 2) continue;
            bool ok = false;
            const double value = cell.trimmed().toDouble(&ok);
            if (ok) points[s].append({value, row.time});
        }
    }
    return points;
}

QString ChartFill::caption(const QString& columnTitle) {
    QStringEncoder encoder("GB18030");
    QString cut;
    int bytes = 0;
    for (qsizetype i = 0; i < columnTitle.size(); ++i) {
        // A surrogate pair is one character.
        const qsizetype length = columnTitle.at(i).isHighSurrogate() && i + 1 < columnTitle.size() ? 2 : 1;
        const QString ch = columnTitle.mid(i, length);
        const int size = encoder.isValid() ? int(QByteArray(encoder(ch)).size()) : int(ch.toUtf8().size());
        if (bytes + size > kCaptionBytes) break;
        bytes += size;
        cut += ch;
        i += length - 1;
    }
    // The cut comes first, so removed characters still use up bytes: "Temp(C)" is cut to "Temp(C"
    // and ends as "Temp".
    cut.remove(u'(');
    cut.remove(u'C');
    cut.remove(u'k');
    return cut;
}

} // namespace pelago
