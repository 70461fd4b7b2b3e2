#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>

namespace pelago {

// The results window's table read from a "_wave.csv" file: texts exactly as written, value columns
// cut to their first nine characters; nothing is converted for the table.
struct WaveResultsTable {
    static constexpr int kColumns = 13;
    static constexpr int kValueChars = 9;
    static constexpr std::array<int, kColumns> kColumnWidths{50,  150, 80, 80, 80, 80, 150,
                                                             100, 100, 80, 75, 80, 80};
    static const QStringList kBuiltInCaptions;
    // Beside the zero-crossing columns when the spectral results are there.
    static const QStringList kSpectralCaptions;
    static constexpr int kSpectralWidth = 80;

    QStringList captions = kBuiltInCaptions;
    QList<QStringList> rows; // kColumns cells each

    // A file's lines: a first line that does not begin "1," is its header and gives the captions.
    static WaveResultsTable fromLines(const QStringList& lines);
    // Reads a results file; false when it cannot be read.
    static bool load(const QString& path, WaveResultsTable* table);
    // The kColumns cells of one results line; missing fields are empty.
    static QStringList cells(const QString& line);

    // Appends the spectral figures of a "_spectral.csv" file to the rows of the same window numbers
    // (cut like the value columns); rows without a spectral line get empty cells. False, and nothing
    // changed, when the file cannot be read.
    bool addSpectral(const QString& spectralPath);

    // Window number, end time and time of the maximum wave are not plotted.
    static bool columnPlotted(int column);
    // The curve of one column: (row number from 1, value) for every cell that holds a number.
    QList<QPointF> curve(int column) const;
};

} // namespace pelago
