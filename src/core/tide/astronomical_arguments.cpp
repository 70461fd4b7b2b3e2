#include "astronomical_arguments.h"

#include <cmath>

namespace pelago {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;
constexpr double kHoursPerCentury = 36525.0 * 24.0;
// J2000.0 is 2000-01-01 12:00.
constexpr double kJ2000Seconds = 12.0 * kSecondsPerHour;

// Mean elements (degrees, degrees per Julian century, per century²).
constexpr double kMoon[3] = {218.3164477, 481267.88123421, -0.0015786};
constexpr double kSun[3] = {280.46646, 36000.76983, 0.0003032};
constexpr double kLunarPerigee[3] = {83.3532465, 4069.0137287, -0.01032};
constexpr double kNode[3] = {125.04452, -1934.136261, 0.0020708};
constexpr double kSolarPerigee[3] = {282.93735, 1.71946, 0.00046};

// The obliquity of the ecliptic and the inclination of the lunar orbit to it.
constexpr double kObliquityDeg = 23.4393;
constexpr double kLunarInclinationDeg = 5.145;

double polynomial(const double (&c)[3], double centuries) {
    return c[0] + centuries * (c[1] + centuries * c[2]);
}

double wrapped(double deg) {
    deg = std::fmod(deg, 360.0);
    return deg < 0 ? deg + 360.0 : deg;
}

double signedDeg(double deg) {
    deg = wrapped(deg);
    return deg > 180.0 ? deg - 360.0 : deg;
}

} // namespace

const double AstronomicalArguments::kRatesDegPerHour[6] = {15.0 - kMoon[1] / kHoursPerCentury +
                                                               kSun[1] / kHoursPerCentury,
                                                           kMoon[1] / kHoursPerCentury,
                                                           kSun[1] / kHoursPerCentury,
                                                           kLunarPerigee[1] / kHoursPerCentury,
                                                           -kNode[1] / kHoursPerCentury,
                                                           kSolarPerigee[1] / kHoursPerCentury};

AstronomicalArguments AstronomicalArguments::at(double utcSecondsSince2000) {
    const double centuries = (utcSecondsSince2000 - kJ2000Seconds) / kSecondsPerHour / kHoursPerCentury;
    AstronomicalArguments a;
    a.s = wrapped(polynomial(kMoon, centuries));
    a.h = wrapped(polynomial(kSun, centuries));
    a.p = wrapped(polynomial(kLunarPerigee, centuries));
    a.nPrime = wrapped(-polynomial(kNode, centuries));
    a.p1 = wrapped(polynomial(kSolarPerigee, centuries));
    // Mean solar time at Greenwich as an angle, 0 at midnight; τ = T − s + h.
    const double hourOfDay = std::fmod(utcSecondsSince2000 / kSecondsPerHour, 24.0);
    a.tau = wrapped(15.0 * (hourOfDay < 0 ? hourOfDay + 24.0 : hourOfDay) - a.s + a.h);
    return a;
}

LunarOrbitAngles LunarOrbitAngles::forNode(double nodeDeg) {
    // In equatorial coordinates (x to the equinox, z to the pole): the ecliptic point of longitude λ
    // is (cos λ, sin λ cos ω, sin λ sin ω). The orbit leaves the node Ω at inclination i; A is where
    // it crosses the equator northwards.
    const double w = kObliquityDeg * kRad, i = kLunarInclinationDeg * kRad, n = nodeDeg * kRad;
    const double node[3] = {std::cos(n), std::sin(n) * std::cos(w), std::sin(n) * std::sin(w)};
    const double along[3] = {-std::sin(n), std::cos(n) * std::cos(w), std::cos(n) * std::sin(w)};
    const double eclipticPole[3] = {0.0, -std::sin(w), std::cos(w)};
    double ahead[3]; // the orbit 90° past the node
    for (int k = 0; k < 3; ++k)
        ahead[k] = std::cos(i) * along[k] + std::sin(i) * eclipticPole[k];
    // z(θ) = cos θ·node_z + sin θ·ahead_z vanishes rising at θ_A.
    const double thetaA = std::atan2(-node[2], ahead[2]);
    double a[3];
    for (int k = 0; k < 3; ++k)
        a[k] = std::cos(thetaA) * node[k] + std::sin(thetaA) * ahead[k];
    // The orbit's pole is node × ahead; its z is cos I.
    const double poleZ = node[0] * ahead[1] - node[1] * ahead[0];

    LunarOrbitAngles o;
    o.inclination = std::acos(poleZ) / kRad;
    o.nu = signedDeg(std::atan2(a[1], a[0]) / kRad);
    // The Moon's longitude runs along the ecliptic to the node, then along the orbit: A lies at
    // N + θ_A of it.
    o.xi = signedDeg(nodeDeg + thetaA / kRad);
    const double I = o.inclination * kRad, nu = o.nu * kRad;
    o.nuPrime = std::atan2(std::sin(2 * I) * std::sin(nu), std::sin(2 * I) * std::cos(nu) + 0.3347) / kRad;
    o.twoNuSecond = std::atan2(std::sin(I) * std::sin(I) * std::sin(2 * nu),
                               std::sin(I) * std::sin(I) * std::cos(2 * nu) + 0.0727) /
                    kRad;
    return o;
}

} // namespace pelago
