/*
 * Turns a table of tidal constituents into water levels. setConstituents resolves each name to its
 * index in the constituent table, so that levelsAt needs no name lookups. levelsAt then sums mean
 * and cosines for each time without changing the object.
 */
#include "tide_prediction.h"

#include "tide_constituents.h"

#include <cmath>

namespace pelago {

namespace {
constexpr double kRad = 3.14159265358979323846 / 180.0;
// The node moves 0.05° a day: its corrections are worked out once a day.
constexpr double kNodalRefreshSeconds = 86400.0;
} // namespace

bool TidePrediction::setConstituents(double meanLevelM, const QList<ConstituentFit>& constituents,
                                     QString* error) {
    meanLevelM_ = meanLevelM;
    indices_.clear();
    constituents_.clear();
    for (const ConstituentFit& c : constituents) {
        const int index = tideConstituentIndex(c.name);
        if (index < 0) {
            *error = QStringLiteral("unknown constituent %1").arg(c.name);
            return false;
        }
        // Both lists grow together: entry j of each describes the same constituent, and levelsAt
        // pairs them by that index.
        indices_.append(index);
        constituents_.append(c);
    }
    return true;
}

std::vector<double> TidePrediction::levelsAt(const std::vector<double>& utcSeconds) const {
    const QList<TideConstituent>& table = tideConstituents();
    std::vector<double> levels;
    levels.reserve(utcSeconds.size());
    std::vector<NodalCorrection> nodal(size_t(indices_.size()));
    double nodalAt = 0;
    bool haveNodal = false;
    for (double t : utcSeconds) {
        const AstronomicalArguments args = AstronomicalArguments::at(t);
        // The first time always computes the corrections. With hourly times starting at 0 they are
        // renewed at 86400, the 25th time. The absolute difference also covers times that run
        // backwards or jump.
        if (!haveNodal || std::abs(t - nodalAt) >= kNodalRefreshSeconds) {
            for (qsizetype j = 0; j < indices_.size(); ++j)
                nodal[size_t(j)] = table[indices_[j]].nodal(args);
            nodalAt = t;
            haveNodal = true;
        }
        double level = meanLevelM_;
        for (qsizetype j = 0; j < indices_.size(); ++j) {
            const ConstituentFit& c = constituents_[j];
            const NodalCorrection& n = nodal[size_t(j)];
            level += n.f * c.amplitudeM *
                     std::cos((table[indices_[j]].argumentDeg(args) + n.uDeg - c.phaseDeg) * kRad);
        }
        levels.push_back(level);
    }
    return levels;
}

} // namespace pelago
