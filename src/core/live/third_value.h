#pragma once

namespace pelago {

// What the third live value shows, chosen by the setting DIS_THIRD: 1 conductivity, 3 the logger's
// internal temperature, anything else the depth computed from the pressure.
enum class ThirdValue { Conductivity, InternalTemperature, Depth };

constexpr ThirdValue thirdValueFor(int disThird) {
    return disThird == 1   ? ThirdValue::Conductivity
           : disThird == 3 ? ThirdValue::InternalTemperature
                           : ThirdValue::Depth;
}

// What the monitor windows call the third value: its value box and unit, its curve and its column
// in the scrolling display.
struct ThirdValueNames {
    const char* caption;
    const char* unit;
    const char* curve;
    const char* column;
};

constexpr ThirdValueNames thirdValueNames(ThirdValue value) {
    switch (value) {
    case ThirdValue::Conductivity:
        return {"电导率", "(mS/cm)", "电导率曲线", "COND"};
    case ThirdValue::InternalTemperature:
        return {"内部温度", "( C)", "内部温度曲线", "INT.TEMP"};
    case ThirdValue::Depth:
        break;
    }
    return {"深度", "(m)", "深度曲线", "Depth"};
}

// What the fourth curve series holds: a combined reading always puts the conductivity there, the
// channel readings the third value (the internal temperature, the only one they send there).
constexpr ThirdValue thirdSeriesValue(bool combinedReadings, ThirdValue shown) {
    return combinedReadings ? ThirdValue::Conductivity : shown;
}

// The unit label beside the third value.
constexpr const char* thirdValueUnit(ThirdValue value) {
    switch (value) {
    case ThirdValue::Conductivity:
        return "ms/cm";
    case ThirdValue::InternalTemperature:
        return "\u2103";
    case ThirdValue::Depth:
        break;
    }
    return "m";
}

} // namespace pelago
