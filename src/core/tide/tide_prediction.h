#pragma once

#include "harmonic_analysis.h"

#include <QList>

#include <vector>

namespace pelago {

// The tide from a constituent table: mean level plus each constituent f·A·cos(V + u − g), with the
// equilibrium argument at each time and the node corrections of its day.
class TidePrediction {
  public:
    // False with the reason when a constituent's name is unknown.
    bool setConstituents(double meanLevelM, const QList<ConstituentFit>& constituents, QString* error);

    // The level in metres at each of `utcSeconds` (seconds since 2000-01-01 UTC).
    std::vector<double> levelsAt(const std::vector<double>& utcSeconds) const;

  private:
    double meanLevelM_ = 0;
    QList<int> indices_;
    QList<ConstituentFit> constituents_;
};

} // namespace pelago
