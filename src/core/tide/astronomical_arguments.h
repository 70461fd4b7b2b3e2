#pragma once

namespace pelago {

// Times of the tide code are UTC seconds since 2000-01-01 00:00:00.
constexpr double kSecondsPerHour = 3600.0;

// The six mean angles, in degrees, whose multiples make up every tidal argument: mean lunar time
// τ, the mean longitudes of the Moon s and the Sun h, of the lunar perigee p, the negated longitude
// of the Moon's ascending node N' = −N, and the longitude of the solar perigee p'. Polynomials in
// Julian centuries from J2000.0 (universal time is taken for dynamical time: the 1 min between
// them moves the Moon by 0.01°).
struct AstronomicalArguments {
    double tau = 0, s = 0, h = 0, p = 0, nPrime = 0, p1 = 0;

    static AstronomicalArguments at(double utcSecondsSince2000);
    // Degrees per hour of each angle, in the order above.
    static const double kRatesDegPerHour[6];

    double operator[](int i) const { return (&tau)[i]; }
    // The longitude of the ascending node N, degrees.
    double node() const { return -nPrime; }
};

// The lunar orbit's angles against the equator that the node factors use, in degrees, for a node
// longitude N: the inclination I of the orbit to the equator, the right ascension ν of its
// ascending intersection with the equator and the arc ξ from that intersection to the equinox
// measured along the orbit the way the Moon's longitude is counted; ν' and 2ν'' are the phase
// shifts of the combined lunar and solar K1 and K2.
struct LunarOrbitAngles {
    double inclination = 0, nu = 0, xi = 0, nuPrime = 0, twoNuSecond = 0;

    static LunarOrbitAngles forNode(double nodeDeg);
};

} // namespace pelago
