#pragma once

#include "harmonic_analysis.h"

#include <QJsonObject>
#include <QString>

namespace pelago {

// The files of a tide analysis, beside the data CSV "<base>.CSV":
// - "<base>_constituents.csv": "name,frequency,amplitude,phase,amplitudeCi,phaseCi,snr", a first
//   row Z0 holding the mean level, then one row per constituent (cycles per hour, m, °, m, °);
// - "<base>_tide.csv": "time,observed,predicted,residual" at every averaged time, levels in m.
// Lines end in CR LF, text is UTF-8.
namespace tide_files {

QString constituentsPathFor(const QString& basePath);
QString seriesPathFor(const QString& basePath);

QByteArray constituentsCsv(const TideAnalysis& analysis);
// Reads a constituents CSV back (the Z0 row gives the mean level; a file without one has mean 0).
bool readConstituentsCsv(const QString& path, double* meanLevelM, QList<ConstituentFit>* constituents,
                         QString* error);

// {"meanLevel", "residualRms", "series", "constituents": [{"name", "frequency", "amplitude",
// "phase", "amplitudeCi", "phaseCi", "snr"}]}
QJsonObject analysisJson(const TideAnalysis& analysis, const QString& seriesPath);

// Writes the series file; the times in the record's own clock.
bool writeSeriesCsv(const QString& path, const WaterLevelSeries& series, const TideAnalysis& analysis,
                    QString* error);

} // namespace tide_files

} // namespace pelago
