#include "table_page.h"

#include "common/line_index.h"

#include <algorithm>

namespace pelago {

int TablePage::rowsPerPage(int tableRowsSetting) {
    return qMax(tableRowsSetting, kMinimumRows);
}

TablePageLayout TablePage::layout(int rowsPerPage, qint64 lineCount, int page) {
    TablePageLayout result;
    const qint64 rows = qMax(rowsPerPage, 1);
    const qint64 dataLines = qMax<qint64>(lineCount - 1, 0);
    // Header and data fit on one page, so the result keeps page 1 without buttons whatever page
    // was asked for. An empty file and a lone header end here too, with 0 rows.
    if (rows + 1 >= lineCount) {
        result.dataRows = int(dataLines);
        return result;
    }
    // Rounds up. With 20 rows and 46 lines there are 45 data lines, so lastPage = 64 / 20 = 3; a
    // request for page 9 becomes 3 and shows 45 − 40 = 5 rows.
    const qint64 lastPage = (dataLines + rows - 1) / rows;
    result.page = int(std::clamp<qint64>(page, 1, lastPage));
    if (result.page == 1) {
        result.dataRows = int(rows);
        result.nextShown = true;
    } else if (dataLines <= rows * result.page) {
        // The last page; a data length of whole pages ends on a full page, never on an empty one.
        result.dataRows = int(dataLines - rows * (result.page - 1));
        result.previousShown = true;
    } else {
        result.dataRows = int(rows);
        result.previousShown = true;
        result.nextShown = true;
    }
    return result;
}

qint64 TablePage::firstLineOf(int rowsPerPage, int page) {
    return qint64(rowsPerPage) * (qMax(page, 1) - 1) + 1;
}

TablePageText TablePage::read(const LineIndex& index, int rowsPerPage, int page) {
    TablePageText text;
    const QStringList header = index.readLines(0, 1, kLineChars);
    if (!header.isEmpty()) text.header = header.first();
    text.lines = index.readLines(firstLineOf(rowsPerPage, page), rowsPerPage, kLineChars);
    return text;
}

QString TablePage::cutDecimals(const QString& text, int temperatureDecimals, int pressureDecimals) {
    const qsizetype point = text.indexOf(u'.');
    if (point < 0) return text;
    // With 2 temperature and 1 pressure decimals, "12.3456" becomes "12.34" and "101.325" becomes
    // "101.3". With 0 decimals the point itself stays.
    const int decimals = point <= 2 ? temperatureDecimals : pressureDecimals;
    return text.left(point + 1 + qMax(decimals, 0));
}

QStringList TablePage::rowCells(const QString& line, int temperatureDecimals, int pressureDecimals) {
    if (line.size() <= kShortLineChars) return {};
    const QStringList fields = line.split(u',');
    QStringList cells;
    cells.reserve(kColumns);
    for (int c = 0; c < kColumns; ++c) {
        // Missing fields become empty cells and fields past kColumns are dropped, so a filled row
        // has exactly kColumns cells.
        const QString field = c < fields.size() ? fields.at(c) : QString();
        const bool cut = c >= kCutColumnFirst && c <= kCutColumnLast;
        cells.append(cut ? cutDecimals(field, temperatureDecimals, pressureDecimals) : field);
    }
    return cells;
}

QStringList TablePage::headerTitles(const QString& headerLine, const TableHeaderFallbacks& fallbacks) {
    const QStringList fields = headerLine.split(u',');
    auto field = [&](int c) { return c < fields.size() ? fields.at(c) : QString(); };
    auto orElse = [&](int c, const QString& fallback) {
        const QString f = field(c);
        return f.isEmpty() ? fallback : f;
    };
    return {field(2),
            orElse(3, fallbacks.column3),
            orElse(4, fallbacks.column4),
            orElse(5, fallbacks.column5),
            orElse(6, fallbacks.depth),
            field(7),
            field(8),
            field(9),
            fallbacks.mark};
}

int TablePage::linesFromLabel(const QString& labelText) {
    const qsizetype blank = labelText.indexOf(u' ');
    bool ok = false;
    // "Lines: 2048" gives 2048. Without a blank ok stays false and the fallback is returned, which
    // is exactly the minimum in waveMenuAllowed, so an unreadable label does not block the menu.
    const int lines = blank < 0 ? 0 : labelText.mid(blank + 1, 10).toInt(&ok);
    return ok ? lines : kWaveMenuLines;
}

bool TablePage::waveMenuAllowed(bool fileChosen, const QString& linesLabel, int softType) {
    const bool waveBuild = softType == 135 || softType == 635 || softType == 1035;
    return fileChosen && waveBuild && linesFromLabel(linesLabel) >= kWaveMenuLines;
}

} // namespace pelago
