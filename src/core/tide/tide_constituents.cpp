/*
 * Keeps the ordered table of tidal constituents and derives speeds, equilibrium arguments, node
 * corrections and the automatic choice from it. The table is built once, on first use, from terse
 * entries; a shallow-water entry sums the multiples of parents already in the table. Speed and
 * argument then work alike for both kinds, while the node correction of a compound goes back to
 * its parents. Row order matters twice: parents must precede their compounds, and earlier rows win
 * in the automatic choice.
 */
#include "tide_constituents.h"

#include <cmath>
#include <cstdlib>

namespace pelago {

namespace {

constexpr double kRad = 3.14159265358979323846 / 180.0;

// The name is only a pointer, so it must outlive the entry, as string literals do.
struct Astronomical {
    const char* name;
    std::array<int, 6> doodson;
    double phaseCycles;
    NodeGroup group;
};

// Parents are (multiple, name) pairs; a multiple may be negative, as in 2SM2.
struct Shallow {
    const char* name;
    QList<QPair<int, const char*>> parents;
};

// Either kind, in the order of admission.
struct Entry {
    // Tells which of the two members below is filled; the other keeps its defaults.
    bool shallow;
    Astronomical astronomical;
    Shallow compound;
};

Entry a(const char* name, std::array<int, 6> doodson, double phaseCycles, NodeGroup group) {
    return {false, {name, doodson, phaseCycles, group}, {}};
}

Entry sw(const char* name, QList<QPair<int, const char*>> parents) {
    return {true, {}, {name, std::move(parents)}};
}

// Doodson multiples of (τ, s, h, p, N', p'), the phase offset in cycles (a quarter is 90°).
// Shallow-water constituents follow their parents.
QList<Entry> entries() {
    using G = NodeGroup;
    // Moving or inserting a row shifts the indices that callers pass around and changes which
    // constituents a short record gets.
    return {
        a("M2", {2, 0, 0, 0, 0, 0}, 0.0, G::M2),
        a("K1", {1, 1, 0, 0, 0, 0}, 0.25, G::K1),
        a("S2", {2, 2, -2, 0, 0, 0}, 0.0, G::None),
        a("O1", {1, -1, 0, 0, 0, 0}, -0.25, G::O1),
        a("N2", {2, -1, 0, 1, 0, 0}, 0.0, G::M2),
        sw("M4", {{2, "M2"}}),
        sw("MS4", {{1, "M2"}, {1, "S2"}}),
        a("Q1", {1, -2, 0, 1, 0, 0}, -0.25, G::O1),
        a("K2", {2, 2, 0, 0, 0, 0}, 0.0, G::K2),
        a("P1", {1, 1, -2, 0, 0, 0}, -0.25, G::None),
        sw("MN4", {{1, "M2"}, {1, "N2"}}),
        sw("M6", {{3, "M2"}}),
        sw("2MS6", {{2, "M2"}, {1, "S2"}}),
        sw("MK3", {{1, "M2"}, {1, "K1"}}),
        sw("MO3", {{1, "M2"}, {1, "O1"}}),
        sw("SK3", {{1, "S2"}, {1, "K1"}}),
        a("MSF", {0, 2, -2, 0, 0, 0}, 0.0, G::MSf),
        a("MF", {0, 2, 0, 0, 0, 0}, 0.0, G::Mf),
        a("MM", {0, 1, 0, -1, 0, 0}, 0.0, G::Mm),
        a("SSA", {0, 0, 2, 0, 0, 0}, 0.0, G::None),
        a("SA", {0, 0, 1, 0, 0, -1}, 0.0, G::None),
        a("NU2", {2, -1, 2, -1, 0, 0}, 0.0, G::M2),
        a("MU2", {2, -2, 2, 0, 0, 0}, 0.0, G::M2),
        a("2N2", {2, -2, 0, 2, 0, 0}, 0.0, G::M2),
        a("L2", {2, 1, 0, -1, 0, 0}, 0.5, G::L2),
        a("T2", {2, 2, -3, 0, 0, 1}, 0.0, G::None),
        a("J1", {1, 2, 0, -1, 0, 0}, 0.25, G::J1),
        a("OO1", {1, 3, 0, 0, 0, 0}, 0.25, G::OO1),
        a("M3", {3, 0, 0, 0, 0, 0}, 0.5, G::M3),
        sw("S4", {{2, "S2"}}),
        sw("SN4", {{1, "S2"}, {1, "N2"}}),
        sw("MK4", {{1, "M2"}, {1, "K2"}}),
        sw("2SM2", {{2, "S2"}, {-1, "M2"}}),
        sw("SK4", {{1, "S2"}, {1, "K2"}}),
        sw("2MN6", {{2, "M2"}, {1, "N2"}}),
        sw("2SM6", {{2, "S2"}, {1, "M2"}}),
        sw("2MK5", {{2, "M2"}, {1, "K1"}}),
        sw("2SK5", {{2, "S2"}, {1, "K1"}}),
        sw("3MK7", {{3, "M2"}, {1, "K1"}}),
        sw("M8", {{4, "M2"}}),
        a("LDA2", {2, 1, -2, 1, 0, 0}, 0.5, G::M2),
        a("EPS2", {2, -3, 2, 1, 0, 0}, 0.0, G::M2),
        a("ETA2", {2, 3, 0, -1, 0, 0}, 0.0, G::Eta2),
        a("RHO1", {1, -2, 2, -1, 0, 0}, -0.25, G::O1),
        a("SIG1", {1, -3, 2, 0, 0, 0}, -0.25, G::O1),
        a("2Q1", {1, -3, 0, 2, 0, 0}, -0.25, G::O1),
        a("ALP1", {1, -4, 2, 1, 0, 0}, -0.25, G::O1),
        a("TAU1", {1, -1, 2, 0, 0, 0}, 0.25, G::J1),
        a("BET1", {1, 0, -2, 1, 0, 0}, -0.25, G::J1),
        a("CHI1", {1, 0, 2, -1, 0, 0}, 0.25, G::J1),
        a("PI1", {1, 1, -3, 0, 0, 1}, -0.25, G::None),
        a("PSI1", {1, 1, 1, 0, 0, -1}, 0.25, G::None),
        a("PHI1", {1, 1, 2, 0, 0, 0}, 0.25, G::None),
        a("THE1", {1, 2, -2, 1, 0, 0}, 0.25, G::J1),
        a("UPS1", {1, 4, 0, -1, 0, 0}, 0.25, G::OO1),
        a("MSM", {0, 1, -2, 1, 0, 0}, 0.0, G::Mm),
        a("R2", {2, 2, -1, 0, 0, -1}, 0.5, G::None),
    };
}

// Resolves parent names to indices and adds up their multiples. 2SM2 becomes 2·(2,2,−2,0,0,0) −
// (2,0,0,0,0,0) = (2,4,−4,0,0,0). It must not call nodal() on a compound, which would ask for the
// table while it is still being initialised.
QList<TideConstituent> buildTable() {
    QList<TideConstituent> table;
    for (const Entry& e : entries()) {
        TideConstituent c;
        if (!e.shallow) {
            c.name = QLatin1String(e.astronomical.name);
            c.doodson = e.astronomical.doodson;
            c.phaseCycles = e.astronomical.phaseCycles;
            c.group = e.astronomical.group;
        } else {
            c.name = QLatin1String(e.compound.name);
            c.group = NodeGroup::Compound;
            for (const auto& [multiple, parentName] : e.compound.parents) {
                int index = -1;
                // Searches only the rows appended so far, so a parent listed further down would
                // not be found.
                for (int i = 0; i < table.size(); ++i)
                    if (table[i].name == QLatin1String(parentName)) index = i;
                Q_ASSERT(index >= 0); // parents come first
                // The reference stays valid because the table grows only after all parents are
                // processed.
                const TideConstituent& parent = table[index];
                for (int k = 0; k < 6; ++k)
                    c.doodson[size_t(k)] += multiple * parent.doodson[size_t(k)];
                c.phaseCycles += multiple * parent.phaseCycles;
                // Kept for nodal(), since the summed multiples alone cannot give the node
                // correction.
                c.parents.append({multiple, index});
            }
        }
        table.append(c);
    }
    return table;
}

// Evaluates f and u for a single group from the orbit angles at the node of `args`. Angles from
// LunarOrbitAngles are in degrees and u is returned in degrees; only the trigonometric calls need
// radians.
NodalCorrection nodeFormula(NodeGroup group, const AstronomicalArguments& args) {
    // Groups without a correction get f = 1 and u = 0 before any orbit geometry is computed.
    if (group == NodeGroup::None) return {};
    const LunarOrbitAngles o = LunarOrbitAngles::forNode(args.node());
    const double I = o.inclination * kRad;
    const double sinI = std::sin(I), cosHalf = std::cos(I / 2), sinHalf = std::sin(I / 2);
    const double nu = o.nu, xi = o.xi;
    switch (group) {
    case NodeGroup::M2:
        return {std::pow(cosHalf, 4) / 0.9154, 2 * xi - 2 * nu};
    case NodeGroup::MSf:
        return {std::pow(cosHalf, 4) / 0.9154, -(2 * xi - 2 * nu)};
    case NodeGroup::O1:
        return {sinI * cosHalf * cosHalf / 0.3800, 2 * xi - nu};
    case NodeGroup::K1: {
        const double s2I = std::sin(2 * I);
        // The root is the length of a sum of two vectors ν apart: a lunar one proportional to sin
        // 2I and a constant solar one. The cross term carries cos ν.
        return {std::sqrt(0.8965 * s2I * s2I + 0.6001 * s2I * std::cos(nu * kRad) + 0.1006), -o.nuPrime};
    }
    case NodeGroup::K2: {
        const double s2 = sinI * sinI;
        // Same construction as K1, with sin²I for the lunar part and 2ν for the angle between the
        // two.
        return {std::sqrt(19.0444 * s2 * s2 + 2.7702 * s2 * std::cos(2 * nu * kRad) + 0.0981),
                -o.twoNuSecond};
    }
    case NodeGroup::J1:
        return {std::sin(2 * I) / 0.7214, -nu};
    case NodeGroup::OO1:
        return {sinI * sinHalf * sinHalf / 0.0164, -2 * xi - nu};
    case NodeGroup::Mm:
        return {(2.0 / 3.0 - sinI * sinI) / 0.5021, 0.0};
    case NodeGroup::Mf:
        return {sinI * sinI / 0.1578, -2 * xi};
    case NodeGroup::Eta2:
        return {sinI * sinI / 0.1578, -2 * nu};
    case NodeGroup::M3:
        return {std::pow(cosHalf, 6) / 0.8758, 3 * xi - 3 * nu};
    case NodeGroup::L2: {
        // The lunar perigee reckoned from the intersection modulates L2 against its neighbour.
        const double P = 2 * (args.p - xi) * kRad;
        // The inclination stays within about 23.44° ± 5.15°, so the tangent is never zero and the
        // division by t2 below is defined.
        const double t2 = std::pow(std::tan(I / 2), 2);
        // The radicand is smallest at cos P = 1, where it equals (1 − 6·t2)², so it cannot turn
        // negative.
        const double inverseRa = std::sqrt(1 - 12 * t2 * std::cos(P) + 36 * t2 * t2);
        const double R = std::atan2(std::sin(P), 1 / (6 * t2) - std::cos(P)) / kRad;
        return {std::pow(cosHalf, 4) / 0.9154 * inverseRa, 2 * xi - 2 * nu - R};
    }
    // None has already returned above and Compound is handled by nodal(), so neither has a formula
    // here.
    case NodeGroup::None:
    case NodeGroup::Compound:
        break;
    }
    return {};
}

} // namespace

// For S2, 2τ + 2s − 2h leaves 2·15 = 30° per hour, because the rate of τ already contains −s + h
// and the lunar and solar terms cancel.
double TideConstituent::speedDegPerHour() const {
    double speed = 0;
    for (int k = 0; k < 6; ++k)
        speed += doodson[size_t(k)] * AstronomicalArguments::kRatesDegPerHour[k];
    return speed;
}

// The result keeps the sign of the sum and may be negative, so a caller wanting 0 to 360 has to
// wrap it.
double TideConstituent::argumentDeg(const AstronomicalArguments& args) const {
    double v = 360.0 * phaseCycles;
    for (int k = 0; k < 6; ++k)
        v += doodson[size_t(k)] * args[k];
    return std::fmod(v, 360.0);
}

// A compound multiplies its parents' factors and adds their phases. M4 gets f(M2)² and 2·u(M2). A
// negative multiple reverses the phase but still multiplies the amplitude, hence the abs: 2SM2
// gets f(M2) and −u(M2). The recursion ends because a parent always has a lower index.
NodalCorrection TideConstituent::nodal(const AstronomicalArguments& args) const {
    if (group != NodeGroup::Compound) return nodeFormula(group, args);
    NodalCorrection c;
    for (const auto& [multiple, index] : parents) {
        const NodalCorrection p = tideConstituents().at(index).nodal(args);
        c.f *= std::pow(p.f, std::abs(multiple));
        c.uDeg += multiple * p.uDeg;
    }
    return c;
}

const QList<TideConstituent>& tideConstituents() {
    // A function-local static is initialised once, even with concurrent first calls, and is const
    // afterwards, so references and indices into it stay valid.
    static const QList<TideConstituent> table = buildTable();
    return table;
}

int tideConstituentIndex(const QString& name) {
    const QList<TideConstituent>& table = tideConstituents();
    for (int i = 0; i < table.size(); ++i)
        if (table[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Greedy: a constituent is tested against those already chosen and never displaces one. At a
// factor of 1, a 15-day record admits S2 beside M2, and K2, only 0.0002 cycles per hour from S2,
// is then refused.
QList<int> rayleighSelection(double recordHours, double rayleigh) {
    QList<int> chosen;
    // An empty choice for a record without length also avoids the division by zero below.
    if (recordHours <= 0) return chosen;
    const double minimumCph = rayleigh / recordHours;
    const QList<TideConstituent>& table = tideConstituents();
    for (int i = 0; i < table.size(); ++i) {
        const double f = table[i].frequencyCph();
        // Distance from zero comes first: SA, at 0.000114 cycles per hour, needs a record of about
        // 365 days at a factor of 1.
        bool resolved = std::abs(f) >= minimumCph;
        for (int j : chosen)
            resolved = resolved && std::abs(f - table[j].frequencyCph()) >= minimumCph;
        if (resolved) chosen.append(i);
    }
    return chosen;
}

} // namespace pelago
