#pragma once

#include <QString>
#include <QStringList>

namespace pelago {

class LineIndex;

// Which rows and buttons one page of the data table has.
struct TablePageLayout {
    int page = 1;               // the page shown (kept within the data)
    int dataRows = 0;           // table rows below the header row
    bool previousShown = false; // "上一页"
    bool nextShown = false;     // "下一页"
};

// The header titles of columns that a data CSV header may leave empty.
struct TableHeaderFallbacks {
    QString column3, column4, column5; // gridst5, gridst6, gridst7 (section GRID)
    QString depth;                     // dt_par_depth (section MAIN)
    QString mark;                      // sub_dis_mark (section SUB), always the title of column 10
};

// One page of the data table read from a data CSV: the CSV's header line and the page's lines.
struct TablePageText {
    QString header;
    QStringList lines; // the lines of rows 1, 2, ... of the page
};

// The data table's rules: the page arithmetic, how a CSV line becomes the eleven cells of a row
// and how the CSV header becomes the column titles.
class TablePage {
  public:
    static constexpr int kColumns = 11;
    static constexpr int kMinimumRows = 20;
    static constexpr int kLineChars = 100;      // longer CSV lines are cut for display
    static constexpr int kShortLineChars = 8;   // lines this short fill no row
    static constexpr int kWaveMenuLines = 1024; // fewer records: no wave menu
    static constexpr int kCutColumnFirst = 2;   // columns 2..5 show their decimals cut
    static constexpr int kCutColumnLast = 5;

    // Rows per page: the table-rows setting, at least kMinimumRows.
    static int rowsPerPage(int tableRowsSetting);
    // Rows and buttons of `page` for a CSV of `lineCount` lines (header included).
    static TablePageLayout layout(int rowsPerPage, qint64 lineCount, int page);
    // The CSV line (0 = header) shown in row 1 of `page`.
    static qint64 firstLineOf(int rowsPerPage, int page);
    // Reads the header and the page's lines through the index, each cut to kLineChars characters.
    static TablePageText read(const LineIndex& index, int rowsPerPage, int page);

    // A number text with its decimals cut (not rounded): temperature decimals when at most two
    // characters stand before the point, pressure decimals otherwise. Texts without "." unchanged.
    static QString cutDecimals(const QString& text, int temperatureDecimals, int pressureDecimals);
    // The kColumns cells of a row from one CSV line; empty when the line has kShortLineChars or
    // fewer characters.
    static QStringList rowCells(const QString& line, int temperatureDecimals, int pressureDecimals);
    // Titles of columns 2..10 from the CSV header line.
    static QStringList headerTitles(const QString& headerLine, const TableHeaderFallbacks& fallbacks);

    // The number of records in the "Lines: " label: the text after its first blank (at most ten
    // characters); kWaveMenuLines when that is not a number.
    static int linesFromLabel(const QString& labelText);
    // The wave menu opens only for a chosen file of at least kWaveMenuLines records, with the
    // build variants that offer the wave calculation.
    static bool waveMenuAllowed(bool fileChosen, const QString& linesLabel, int softType);
};

} // namespace pelago
