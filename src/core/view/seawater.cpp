/*
 * Converts conductivity ratio to salinity, salinity back to conductivity at 25 °C, and computes
 * sound speed, as stateless functions on plain doubles. practicalSalinity and conductivityAt25
 * work the same ratio equations in opposite directions and take decibar, while
 * soundSpeedChenMillero takes bar, so 1000 dbar is passed to it as 100.
 */
#include "seawater.h"

#include <cmath>

namespace pelago::seawater {

namespace {

// Horner evaluation of c[0] + c[1]·x + c[2]·x² + …
template <int N> double poly(const double (&c)[N], double x) {
    double sum = c[N - 1];
    // N comes from the array, so the degree follows the table's length. {1, 2, 3} at x = 2 runs 3,
    // 3·2 + 2 = 8, 8·2 + 1 = 17.
    for (int i = N - 2; i >= 0; --i)
        sum = sum * x + c[i];
    return sum;
}

} // namespace

double practicalSalinity(double R, double t, double p) {
    // Fofonoff and Millard (1983), PSS-78.
    constexpr double a[] = {0.0080, -0.1692, 25.3851, 14.0941, -7.0261, 2.7081};
    constexpr double b[] = {0.0005, -0.0056, -0.0066, -0.0375, 0.0636, -0.0144};
    constexpr double c[] = {0.6766097, 2.00564e-2, 1.104259e-4, -6.9698e-7, 1.0031e-9};
    constexpr double d1 = 3.426e-2, d2 = 4.464e-4, d3 = 4.215e-1, d4 = -3.107e-3;
    constexpr double e[] = {0.0, 2.070e-5, -6.370e-10, 3.989e-15};
    constexpr double k = 0.0162;

    // The zero first coefficient of e makes rp exactly 1 at p = 0, so surface readings need no
    // special case.
    const double rp = 1.0 + poly(e, p) / (1.0 + d1 * t + d2 * t * t + (d3 + d4 * t) * R);
    const double rt = poly(c, t);
    const double Rt = R / (rp * rt);
    const double root = std::sqrt(Rt);
    const double dt = t - 15.0;
    // At root = 1 the table a sums to 35 and b to 0, so Rt = 1 gives salinity 35 whatever t is.
    return poly(a, root) + dt / (1.0 + k * dt) * poly(b, root);
}

double soundSpeedChenMillero(double S, double T, double P) {
    // Chen and Millero (1977) with the ITS-90 coefficients of Wong and Zhu (1995).
    constexpr double c0[] = {1402.388, 5.03830, -5.81090e-2, 3.3432e-4, -1.47797e-6, 3.1419e-9};
    constexpr double c1[] = {0.153563, 6.8999e-4, -8.1829e-6, 1.3632e-7, -6.1260e-10};
    constexpr double c2[] = {3.1260e-5, -1.7111e-6, 2.5986e-8, -2.5353e-10, 1.0415e-12};
    constexpr double c3[] = {-9.7729e-9, 3.8513e-10, -2.3654e-12};
    constexpr double a0[] = {1.389, -1.262e-2, 7.166e-5, 2.008e-6, -3.21e-8};
    constexpr double a1[] = {9.4742e-5, -1.2583e-5, -6.4928e-8, 1.0515e-8, -2.0142e-10};
    constexpr double a2[] = {-3.9064e-7, 9.1061e-9, -1.6009e-10, 7.994e-12};
    constexpr double a3[] = {1.100e-10, 6.651e-12, -3.391e-13};
    constexpr double b0[] = {-1.922e-2, -4.42e-5};
    constexpr double b1[] = {7.3637e-5, 1.7950e-7};
    constexpr double d0 = 1.727e-3, d1 = -7.9836e-6;

    // A polynomial in P whose coefficients are polynomials in T. For S = 35 and T = P = 0 the
    // terms are 1402.388 + 48.615 − 3.980 + 2.116, about 1449.14 m/s.
    const double cw = poly(c0, T) + (poly(c1, T) + (poly(c2, T) + poly(c3, T) * P) * P) * P;
    const double A = poly(a0, T) + (poly(a1, T) + (poly(a2, T) + poly(a3, T) * P) * P) * P;
    const double B = poly(b0, T) + poly(b1, T) * P;
    const double D = d0 + d1 * P;
    return cw + A * S + B * S * std::sqrt(S) + D * S * S;
}

double conductivityAt25(double S, double pressureDbar) {
    constexpr double T25 = 25.006; // 25 °C on the 1968 scale
    const double rootS = std::sqrt(S);
    const double A = 0.0286231 - 1.52423e-4 * rootS - 1.73606e-4 * S + 3.82416e-5 * S * rootS -
                     4.5135e-6 * S * S + 2.07e-7 * S * S * rootS;
    const double B = -6.065e-7 + 1.297e-6 * rootS + 2.837e-7 * S + 5.524e-8 * S * rootS - 1.344e-8 * S * S +
                     6.47e-10 * S * S * rootS;
    const double K = 1.0 + (0.01497 + 3.17e-4 * rootS - 4e-7 * S) * (T25 - 15.0);
    const double Rt = (A - (T25 - 15.0) / K * B) * (S - 35.0) + 1.0;
    const double rt = 0.6766097 + 0.0200564 * T25 + 1.104259e-4 * T25 * T25 - 6.9698e-7 * T25 * T25 * T25 +
                      1.0031e-9 * T25 * T25 * T25 * T25;
    const double Q = Rt * rt;
    const double F = (0.4215 - 0.003107 * T25) * Q;
    const double b = (1.0 + 0.03426 * T25 + 4.464e-4 * T25 * T25) / F;
    // The pressure polynomial holds the PSS-78 coefficients e1..e3 scaled for units of 100 dbar.
    const double P = pressureDbar / 100.0;
    // R also stands in the denominator of its own pressure correction, so it is found as the
    // positive root of a quadratic. At P = 0 the square root is 1 + b and R equals Q; for S = 35
    // that is about 1.2367, or 53.07 mS/cm.
    const double R =
        0.5 * Q *
        (std::sqrt((1.0 + b) * (1.0 + b) + 4.0 * P * (0.00207 - 6.37e-6 * P + 3.989e-9 * P * P) / F) + 1.0 -
         b);
    return kStandardConductivity * R;
}

} // namespace pelago::seawater
