#pragma once

#include "astronomical_arguments.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace pelago {

// How the 18.6-year cycle of the lunar node changes a constituent's amplitude (factor f) and phase
// (u), after the classical node formulas in the inclination I of the lunar orbit to the equator.
enum class NodeGroup {
    None,     // solar, or too small to matter
    M2,       // f = cos⁴(I/2) / 0.9154, u = 2ξ − 2ν: the principal lunar semidiurnal family
    O1,       // f = sin I·cos²(I/2) / 0.3800, u = 2ξ − ν: the principal lunar diurnal family
    K1,       // lunar and solar together
    K2,       // lunar and solar together
    J1,       // f = sin 2I / 0.7214, u = −ν
    OO1,      // f = sin I·sin²(I/2) / 0.0164, u = −2ξ − ν
    Mm,       // f = (2/3 − sin²I) / 0.5021, u = 0
    Mf,       // f = sin²I / 0.1578, u = −2ξ
    MSf,      // the M2 factor, u = −u(M2)
    L2,       // the M2 family with the ellipticity term of the perigee
    M3,       // f = cos⁶(I/2) / 0.8758, u = 3ξ − 3ν
    Eta2,     // f = sin²I / 0.1578, u = −2ν
    Compound, // shallow water: the product of its parents
};

// Amplitude factor and phase correction of a constituent at some time.
struct NodalCorrection {
    double f = 1.0;
    double uDeg = 0.0;
};

// One tidal constituent: its Doodson multiples of (τ, s, h, p, N', p') and a phase offset in
// quarters of a cycle, or for shallow-water ones the parents it combines.
struct TideConstituent {
    QString name;
    std::array<int, 6> doodson{};
    double phaseCycles = 0.0; // added to the argument, in cycles
    NodeGroup group = NodeGroup::None;
    // Shallow water: (multiple, index of the parent in the table).
    QList<QPair<int, int>> parents;

    double speedDegPerHour() const;
    double frequencyCph() const { return speedDegPerHour() / 360.0; }
    // The equilibrium argument V in degrees at `args`.
    double argumentDeg(const AstronomicalArguments& args) const;
    NodalCorrection nodal(const AstronomicalArguments& args) const;
};

// The constituents the analysis knows, in the order the automatic choice admits them (largest
// usual amplitude first). Z0, the mean level, is not among them.
const QList<TideConstituent>& tideConstituents();
// Index of a constituent by name, case-insensitive; −1 when unknown.
int tideConstituentIndex(const QString& name);

// The automatic choice for a record of `recordHours`: each constituent in table order whose
// frequency lies at least `rayleigh`/T away from every one already chosen and from zero (the
// mean level). Indices into tideConstituents(), in table order.
QList<int> rayleighSelection(double recordHours, double rayleigh = 1.0);

} // namespace pelago
