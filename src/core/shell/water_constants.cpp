/*
 * Turns the typed or stored text of a water constant into a usable number, falling back to a
 * default for the constant concerned.
 */
#include "water_constants.h"

#include "app_settings.h"

#include <cmath>

namespace pelago {

double waterConstantDefault(WaterConstant constant) {
    switch (constant) {
    case WaterConstant::Density:
        return AppSettings::kDefaultDensity;
    case WaterConstant::Gravity:
        return AppSettings::kDefaultGravity;
    case WaterConstant::Correction:
        return AppSettings::kDefaultCorrection;
    case WaterConstant::ProbeDistance:
        return 0.8; // the field starts at 0.85, a text it cannot read gives 0.8
    }
    return 0.0;
}

double waterConstantValue(WaterConstant constant, const QString& text) {
    bool ok = false;
    double value = text.trimmed().toDouble(&ok);
    if (!ok)
        value = QString(text).replace(u',', u'.').trimmed().toDouble(&ok); // written under a comma locale
    const bool signFree = constant == WaterConstant::Correction;
    if (!ok || !std::isfinite(value) || (!signFree && value < 0.0)) return waterConstantDefault(constant);
    return value;
}

} // namespace pelago
