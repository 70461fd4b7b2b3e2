#pragma once

#include <QString>

namespace pelago {

// The texts of the live group on the download page, as the readings set them; empty until a
// reading brings a value.
struct LiveFields {
    QString temperature;
    QString pressure;
    QString third; // conductivity, internal temperature or depth (ThirdValue)
    QString turbidity;
};

// The value boxes of the curve monitor.
struct MonitorLabels {
    QString temperature;
    QString pressure;
    QString conductivity;
    QString internalTemperature;
};

} // namespace pelago
