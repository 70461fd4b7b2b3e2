#include "water_constants.h"

#include "app_settings.h"

#include <cmath>
#include <optional>

namespace pelago {

namespace {

// The constant's own value, when its text gives one that water or a mooring can have.
std::optional<double> usableValue(WaterConstant constant, const QString& text) {
    bool ok = false;
    double value = text.trimmed().toDouble(&ok);
    if (!ok)
        value = QString(text).replace(u',', u'.').trimmed().toDouble(&ok); // written under a comma locale
    const bool signFree = constant == WaterConstant::Correction;
    if (!ok || !std::isfinite(value) || (!signFree && value < 0.0)) return std::nullopt;
    return value;
}

} // namespace

double waterConstantDefault(WaterConstant constant) {
    switch (constant) {
    case WaterConstant::Density:
        return AppSettings::kDefaultDensity;
    case WaterConstant::Gravity:
        return AppSettings::kDefaultGravity;
    case WaterConstant::Correction:
        return AppSettings::kDefaultCorrection;
    case WaterConstant::ProbeDistance:
        // Single precision, as the field keeps it: the wave calculation gets the same number.
        return double(AppSettings::kDefaultProbeToSeabed);
    }
    return 0.0;
}

double waterConstantValue(WaterConstant constant, const QString& text) {
    return usableValue(constant, text).value_or(waterConstantDefault(constant));
}

bool waterConstantUsable(WaterConstant constant, const QString& text) {
    return usableValue(constant, text).has_value();
}

} // namespace pelago
