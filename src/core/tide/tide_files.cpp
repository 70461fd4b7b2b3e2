/*
 * Writes a tide analysis as CSV tables and a JSON object, and reads the constituents table back.
 * The mean level travels as a row named Z0 at frequency 0, which the reader lifts out instead of
 * returning it as a constituent. Writer and reader agree by column position, not by header names.
 */
#include "tide_files.h"

#include "common/atomic_file.h"
#include "common/logger_time.h"

#include <QFile>
#include <QJsonArray>

namespace pelago::tide_files {

namespace {

// The reader takes amplitude from column 2 and phase from column 3, counted from 0, so reordering
// here means changing it too.
const QByteArray kConstituentsHeader = "name,frequency,amplitude,phase,amplitudeCi,phaseCi,snr";
const QByteArray kSeriesHeader = "time,observed,predicted,residual";
const QString kMeanLevelName = QStringLiteral("Z0");

// Fixed notation with a point as decimal separator whatever the locale, so a number cannot
// introduce an extra comma.
QByteArray number(double value, int decimals) {
    return QByteArray::number(value, 'f', decimals);
}

} // namespace

QString constituentsPathFor(const QString& basePath) {
    return basePath + QStringLiteral("_constituents.csv");
}

QString seriesPathFor(const QString& basePath) {
    return basePath + QStringLiteral("_tide.csv");
}

QByteArray constituentsCsv(const TideAnalysis& analysis) {
    QByteArray text = kConstituentsHeader + "\r\n";
    // The trailing commas leave the interval and snr fields empty but keep the row at seven
    // columns.
    text += kMeanLevelName.toLatin1() + ",0," + number(analysis.meanLevelM, 4) + ",0,,,\r\n";
    for (const ConstituentFit& c : analysis.constituents)
        text += c.name.toLatin1() + ',' + number(c.frequencyCph, 10) + ',' + number(c.amplitudeM, 4) + ',' +
                number(c.phaseDeg, 2) + ',' + number(c.amplitudeCiM, 4) + ',' + number(c.phaseCiDeg, 2) +
                ',' + number(c.snr, 1) + "\r\n";
    return text;
}

// Use the outputs only when this returns true: after a bad row they hold what the rows before it
// gave. Without a Z0 row the mean level is 0.
bool readConstituentsCsv(const QString& path, double* meanLevelM, QList<ConstituentFit>* constituents,
                         QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    *meanLevelM = 0;
    constituents->clear();
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // Blank lines are counted as well, so the number in an error matches the line in the file.
        ++lineNumber;
        if (lineNumber == 1 && line.startsWith("name,")) continue;
        if (line.isEmpty()) continue;
        const QList<QByteArray> fields = line.split(',');
        bool amplitudeOk = false, phaseOk = false;
        // value() yields an empty array for a missing field, so a short row fails the conversion
        // instead of indexing past the end.
        const double amplitude = fields.value(2).toDouble(&amplitudeOk);
        const double phase = fields.value(3).toDouble(&phaseOk);
        if (fields.size() < 4 || !amplitudeOk || !phaseOk) {
            *error = QStringLiteral("%1 line %2: expected name,frequency,amplitude,phase,…")
                         .arg(path)
                         .arg(lineNumber);
            return false;
        }
        const QString name = QString::fromLatin1(fields[0]);
        if (name.compare(kMeanLevelName, Qt::CaseInsensitive) == 0) {
            *meanLevelM = amplitude;
            continue;
        }
        ConstituentFit c;
        c.name = name;
        // Only amplitude and phase are validated; a frequency that does not parse becomes 0. The
        // interval and snr columns are not read and keep their defaults.
        c.frequencyCph = fields[1].toDouble();
        c.amplitudeM = amplitude;
        c.phaseDeg = phase;
        constituents->append(c);
    }
    return true;
}

// Numbers go in as doubles, without the rounding of the CSV. The time series itself is represented
// only by its path.
QJsonObject analysisJson(const TideAnalysis& analysis, const QString& seriesPath) {
    QJsonArray constituents;
    for (const ConstituentFit& c : analysis.constituents)
        constituents.append(QJsonObject{{QStringLiteral("name"), c.name},
                                        {QStringLiteral("frequency"), c.frequencyCph},
                                        {QStringLiteral("amplitude"), c.amplitudeM},
                                        {QStringLiteral("phase"), c.phaseDeg},
                                        {QStringLiteral("amplitudeCi"), c.amplitudeCiM},
                                        {QStringLiteral("phaseCi"), c.phaseCiDeg},
                                        {QStringLiteral("snr"), c.snr}});
    return QJsonObject{{QStringLiteral("meanLevel"), analysis.meanLevelM},
                       {QStringLiteral("residualRms"), analysis.residualRmsM},
                       {QStringLiteral("series"), seriesPath},
                       {QStringLiteral("constituents"), constituents}};
}

// `analysis` must come from this same series, because its vectors are indexed by the series'
// positions.
bool writeSeriesCsv(const QString& path, const WaterLevelSeries& series, const TideAnalysis& analysis,
                    QString* error) {
    QByteArray text = kSeriesHeader + "\r\n";
    // An estimate of the bytes per row that spares repeated reallocation; longer rows still fit.
    text.reserve(qsizetype(series.times.size()) * 56);
    for (size_t i = 0; i < series.times.size(); ++i)
        text += timeText(series.times[i]).toLatin1() + ',' + number(series.levelsM[i], 4) + ',' +
                number(analysis.predictedM[i], 4) + ',' + number(analysis.residualM[i], 4) + "\r\n";
    return writeFileAtomically(path, text, error);
}

} // namespace pelago::tide_files
