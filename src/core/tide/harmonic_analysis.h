#pragma once

#include "water_level_series.h"

#include <QList>
#include <QString>

#include <vector>

namespace pelago {

// A fitted constituent: amplitude in metres and Greenwich phase lag in degrees (0..360), both
// with the half-widths of their 95 % confidence intervals, and the signal-to-noise ratio
// (amplitude / its standard error)².
struct ConstituentFit {
    QString name;
    double frequencyCph = 0;
    double amplitudeM = 0;
    double phaseDeg = 0;
    double amplitudeCiM = 0;
    double phaseCiDeg = 0;
    double snr = 0;
};

// The result of a harmonic analysis of an averaged water level.
struct TideAnalysis {
    double meanLevelM = 0;
    double residualRmsM = 0;
    QList<ConstituentFit> constituents;
    // At each time of the series: the fitted tide (averaged over the interval as the observation
    // is) and observed − fitted.
    std::vector<double> predictedM;
    std::vector<double> residualM;
};

// Least-squares fit of mean level plus constituents to a water level series. The phases are
// Greenwich phase lags: the equilibrium arguments and node corrections are taken at the middle of
// the record in UTC, the record's clock being `utcOffsetSeconds` ahead of UTC. The confidence
// intervals come from the spectrum of the residual in the band of each constituent's species, so
// that noise that is not white (surges, seiches) widens the intervals where it lies.
class HarmonicAnalysis {
  public:
    struct Options {
        QList<int> constituents; // indices into tideConstituents(); empty: the Rayleigh choice
        qint64 utcOffsetSeconds = 0;
        double rayleigh = 1.0;
    };

    // False with the reason in `error` when the series is too short or the constituents asked
    // for cannot be told apart in it.
    static bool analyse(const WaterLevelSeries& series, const Options& options, TideAnalysis* analysis,
                        QString* error);
};

} // namespace pelago
