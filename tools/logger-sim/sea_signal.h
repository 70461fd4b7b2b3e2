#pragma once

#include <QtGlobal>

namespace pelago::sim {

// The sea the virtual logger sits in: deterministic functions of the logger time (seconds since
// 2000), shared by the recorded files and the live readings so both tell the same story. The
// logger lies about 8 m deep; pressures are absolute (about 100 kPa of air above the water).
class SeaSignal {
  public:
    // Mean level plus the two main semi-diurnal constituents (12.42 h and 12 h).
    static double tidePressureKPa(double t);
    // Wind waves on top of the tide: a few swell and sea components with periods of 5 to 12 s.
    static double wavePressureKPa(double t);
    static double waterTemperatureC(double t);
    // Water near freezing for the temperature-only record, crossing 0 °C during the day.
    static double coldWaterTemperatureC(double t);
    static double conductivityMsPerCm(double t);
    static double internalTemperatureC(double t);
};

} // namespace pelago::sim
