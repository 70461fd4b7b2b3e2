#pragma once

// Seawater equations as pure functions of numbers.
namespace pelago::seawater {

// Conductivity of standard seawater (S = 35, 15 °C, 0 dbar), mS/cm: C(35, 15, 0).
constexpr double kStandardConductivity = 42.914;
// IPTS-68 temperature from ITS-90.
constexpr double kT68PerT90 = 1.00024;

// Practical salinity (PSS-78) from the conductivity ratio R = C / C(35,15,0), the temperature on
// the 1968 scale and the pressure in decibar.
double practicalSalinity(double conductivityRatio, double t68, double pressureDbar);

// Speed of sound in m/s: the UNESCO equation of Chen and Millero with the coefficients of Wong and
// Zhu (1995) for ITS-90 temperatures; `pressureBar` is gauge pressure in bar.
double soundSpeedChenMillero(double salinity, double temperature, double pressureBar);

// Speed of sound in air at `temperatureC`, m/s.
constexpr double soundSpeedInAir(double temperatureC) {
    return 331.45 + 0.61 * temperatureC;
}

// The conductivity in mS/cm that water of `salinity` has at 25 °C under `pressureDbar`: the
// PSS-78 ratio equations solved for R at t68 = 25.006.
double conductivityAt25(double salinity, double pressureDbar);

} // namespace pelago::seawater
