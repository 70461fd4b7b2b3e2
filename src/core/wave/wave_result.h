#pragma once

namespace pelago {

// The zero down-crossing statistics of one 512-second analysis window.
struct WaveResult {
    double H13 = 0;       // m, mean height of the highest third of the waves
    double T13 = 0;       // s, mean period of those waves
    double H110 = 0;      // m, mean height of the highest tenth
    double T110 = 0;      // s
    double Hmax = 0;      // m, height of the highest wave
    double THmax = 0;     // s, its period
    double HmaxStart = 0; // samples, where that wave's record begins in the window
    double Hmean = 0;     // m
    double Tmean = 0;     // s
    double TideLevel = 0; // m, mean water depth over the sensor
    double Energy = 0;    // J/h figure: Σ ½ρgH² scaled to an hour
};

} // namespace pelago
