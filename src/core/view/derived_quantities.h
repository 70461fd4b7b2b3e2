#pragma once

#include "data_record.h"
#include "number_text.h"

#include <QString>

#include <optional>

namespace pelago {

struct AppSettings;

// The water constants the depth and the seawater quantities use.
struct WaterParameters {
    double densityGPerCm3 = 1.025;
    double gravityMPerS2 = 9.8;
    double pressureOffsetKPa = -100.0;

    static WaterParameters from(const AppSettings& settings);
};

// A number as its CSV text shows it: `value` with `decimals`, or the plain text "0".
struct DerivedNumber {
    double value = 0.0;
    int decimals = 0;
    bool plainZero = false;

    QString text() const;
    // Writes the text (see number_text for the room it needs).
    char* write(char* out) const {
        if (plainZero) {
            *out = '0';
            return out + 1;
        }
        switch (decimals) { // the decimals of the derived numbers, without a dispatch
        case 3:
            return number_text::writeFixed<3>(out, value);
        case 4:
            return number_text::writeFixed<4>(out, value);
        default:
            return number_text::writeFixed(out, value, decimals);
        }
    }
};

constexpr double kMinimumDepthPressureKPa = 30.0;
constexpr double kMinimumSeawaterTemperatureC = -50.0;
// Conductivities and salinities at or below this count as no water.
constexpr double kNoWaterThreshold = 0.0006;

constexpr int kDepthDecimals = 3;

// Water depth in metres from the absolute pressure ("0.000"); "0" when density or gravity is 0.
inline DerivedNumber depthOf(double pressureKPa, const WaterParameters& water) {
    if (water.densityGPerCm3 == 0.0 || water.gravityMPerS2 == 0.0) return {0.0, 0, true};
    return {(pressureKPa + water.pressureOffsetKPa) / water.densityGPerCm3 / water.gravityMPerS2,
            kDepthDecimals, false};
}
// Practical salinity ("0.0000"); "0" when the conductivity is 0.0006 mS/cm or less.
DerivedNumber salinityOf(double conductivityMsPerCm, double temperatureC, double pressureKPa,
                         const WaterParameters& water);
// Sound speed ("0.000" m/s); "0" when the salinity is 0.0006 or less; in air when the gauge pressure is not
// above 0.
DerivedNumber soundSpeedOf(double salinity, double temperatureC, double pressureKPa,
                           const WaterParameters& water);
// Conductivity at 25 °C ("0.0000" mS/cm); "0" when the salinity is 0.0006 or less.
DerivedNumber conductivity25Of(double salinity, double pressureKPa, const WaterParameters& water);

// Calls `use(const DerivedNumber&)` with each of depth, salinity, sound speed and conductivity at
// 25 °C that is present (see DerivedQuantities), in that order.
template <typename Use>
void forEachDerived(const RecordQuantities& record, const WaterParameters& water, Use&& use) {
    if (!record.pressureKPa || *record.pressureKPa <= kMinimumDepthPressureKPa) return;
    const double p = *record.pressureKPa;
    use(depthOf(p, water));
    if (!record.conductivityMsPerCm || *record.conductivityMsPerCm < 0.0 || !record.temperatureC ||
        *record.temperatureC <= kMinimumSeawaterTemperatureC)
        return;
    const double T = *record.temperatureC;
    const DerivedNumber salinity = salinityOf(*record.conductivityMsPerCm, T, p, water);
    use(salinity);
    const double S = salinity.plainZero ? 0.0 : salinity.value;
    use(soundSpeedOf(S, T, p, water));
    use(conductivity25Of(S, p, water));
}

// Depth, salinity, sound speed and conductivity at 25 °C of a record's quantities, each present only
// under its condition: depth when the pressure is above 30 kPa; the other three when the depth is
// there and the record has a temperature above −50 °C and a conductivity of at least 0.
struct DerivedQuantities {
    std::optional<DerivedNumber> depth;
    std::optional<DerivedNumber> salinity;
    std::optional<DerivedNumber> soundSpeed;
    std::optional<DerivedNumber> conductivity25;

    static DerivedQuantities of(const RecordQuantities& record, const WaterParameters& water);
};

// The texts of the above; depthText is empty when the pressure is 30 kPa or less.
QString depthText(double pressureKPa, const WaterParameters& water);
QString salinityText(double conductivityMsPerCm, double temperatureC, double pressureKPa,
                     const WaterParameters& water);
QString soundSpeedText(double salinity, double temperatureC, double pressureKPa,
                       const WaterParameters& water);
QString conductivity25Text(double salinity, double pressureKPa, const WaterParameters& water);

} // namespace pelago
