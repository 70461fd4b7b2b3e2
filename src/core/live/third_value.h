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
