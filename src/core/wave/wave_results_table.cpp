/*
 * Holds the results as text cells for a table and converts them to numbers only when a curve is
 * asked for. Loading decodes the file, splits it into lines, takes a header if there is one, and
 * pads and cuts the cells. The spectral figures are joined on afterwards by window number, because
 * loading replaces the whole table. A curve is drawn from the cut text, so it shows the same
 * digits as the table.
 */
#include "wave_results_table.h"

#include "common/text_codec.h"

#include <QFile>
#include <QHash>

namespace pelago {

namespace {
// Columns copied whole: window number, end time, time of the maximum wave.
bool keptWhole(int column) {
    // Cutting a time to nine characters would leave "2024-01-0" of "2024-01-02 03:04:05".
    return column == 0 || column == 1 || column == 6;
}
} // namespace

const QStringList WaveResultsTable::kBuiltInCaptions{
    QStringLiteral("序号"),         QStringLiteral("时间"),     QStringLiteral("1/3波高"),
    QStringLiteral("1/3周期"),      QStringLiteral("1/10波高"), QStringLiteral("1/10周期"),
    QStringLiteral("最大波高时间"), QStringLiteral("最大波高"), QStringLiteral("最大波高周期"),
    QStringLiteral("平均波高"),     QStringLiteral("平均周期"), QStringLiteral("潮位值"),
    QStringLiteral("能量")};

// The order follows the file's fields from index 2, and the list's size sets how many are read and
// appended.
const QStringList WaveResultsTable::kSpectralCaptions{
    QStringLiteral("Hm0"), QStringLiteral("Tp"),           QStringLiteral("Tm01"),   QStringLiteral("Tm02"),
    QStringLiteral("Te"),  QStringLiteral("截止频率(Hz)"), QStringLiteral("水深(m)")};

bool WaveResultsTable::addSpectral(const QString& spectralPath) {
    QFile file(spectralPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Fields 3..9 of a line (Hm0 .. depth) by its window number.
    QHash<QString, QStringList> byWindow;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // readAll() returns whatever it got, so a read error shows only here, before the table is
    // touched.
    if (file.error() != QFile::NoError) return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = QString::fromUtf8(lines.at(i).trimmed()).split(u',');
        // A line short of nine fields is passed over, and its window gets empty cells.
        if (fields.size() < 2 + kSpectralCaptions.size()) continue;
        QStringList figures = fields.mid(2, kSpectralCaptions.size());
        for (QString& f : figures)
            f.truncate(kValueChars);
        byWindow.insert(fields.first(), figures);
    }
    captions += kSpectralCaptions;
    for (QStringList& row : rows) {
        // Window numbers are matched as text; an unknown one gives an empty list, which the resize
        // pads to full width.
        QStringList figures = byWindow.value(row.first());
        figures.resize(kSpectralCaptions.size());
        row += figures;
    }
    return true;
}

QStringList WaveResultsTable::cells(const QString& line) {
    QStringList fields = line.split(u',');
    // Pads a short line and drops surplus fields, so the column index below is always valid.
    fields.resize(kColumns);
    for (int column = 0; column < kColumns; ++column)
        if (!keptWhole(column)) fields[column].truncate(kValueChars);
    return fields;
}

WaveResultsTable WaveResultsTable::fromLines(const QStringList& lines) {
    WaveResultsTable table;
    qsizetype first = 0;
    if (!lines.isEmpty() && !lines.first().startsWith(QStringLiteral("1,"))) {
        // The file's own header: all thirteen captions, empty ones included.
        QStringList header = lines.first().split(u',');
        header.resize(kColumns);
        table.captions = header;
        first = 1;
    }
    for (qsizetype i = first; i < lines.size(); ++i)
        table.rows << cells(lines.at(i));
    return table;
}

bool WaveResultsTable::load(const QString& path, WaveResultsTable* table) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError) return false;
    QStringList lines = decodeText(bytes).split(u'\n');
    // A final line end starts no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    *table = fromLines(lines);
    return true;
}

bool WaveResultsTable::columnPlotted(int column) {
    // The upper bound also keeps out the columns that addSpectral appends.
    return column >= 2 && column < kColumns && !keptWhole(column);
}

QList<QPointF> WaveResultsTable::curve(int column) const {
    QList<QPointF> points;
    if (!columnPlotted(column)) return points;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        bool ok = false;
        const double value = rows.at(row).at(column).trimmed().toDouble(&ok);
        // A skipped cell still uses up its row number: numbers in rows 1 and 3 are plotted at x =
        // 1 and 3.
        if (ok) points << QPointF(double(row + 1), value);
    }
    return points;
}

} // namespace pelago
