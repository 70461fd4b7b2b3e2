#pragma once

#include <QList>
#include <QString>

#include <array>

namespace pelago {

// One table row as the chart reads it: the time cell and the cells of the three source columns.
struct ChartRow {
    QString time;
    std::array<QString, 3> values; // series A, B, C
};

struct ChartPoint {
    double value = 0.0;
    QString label; // the row's time text
};

// How the data chart turns the shown table page into its three curves.
// Series A draws column 3 on the right axis, B column 2 and C column 4 on the left axis.
class ChartFill {
  public:
    static constexpr int kSeries = 3;
    static constexpr std::array<int, kSeries> kSourceColumns{3, 2, 4};
    static constexpr int kCaptionBytes = 6;

    // The series a double click on table `column` shows: one for its source column, else all three.
    static std::array<bool, kSeries> seriesForColumn(int column);
    // Points of each ticked series: rows whose time has more than one character and whose cell
    // parses as a number; with `shortValues` false a cell also needs more than two characters.
    static std::array<QList<ChartPoint>, kSeries>
    fill(const QList<ChartRow>& rows, const std::array<bool, kSeries>& ticked, bool shortValues);
    // A series caption from its column title: the title's first kCaptionBytes bytes in the Chinese
    // code page (a character that does not fit whole is dropped), without "(", "C" and "k".
    static QString caption(const QString& columnTitle);
};

} // namespace pelago
