/*
 * Turns a record's pressure, temperature and conductivity into depth, salinity, sound speed and
 * conductivity at 25 °C, each paired with the decimals its text shows. Salinity has to come before
 * the last two, which take it as input; when it is a plain zero, they become plain zeros too.
 */
#include "derived_quantities.h"

#include "number_text.h"
#include "seawater.h"
#include "shell/app_settings.h"

namespace pelago {

namespace {
constexpr DerivedNumber kPlainZero{0.0, 0, true};
constexpr int kSalinityDecimals = 4;
constexpr int kSoundSpeedDecimals = 3;
constexpr int kConductivityDecimals = 4;
} // namespace

// Filled by position, so the settings must stay in the order of the fields: density, gravity,
// pressure offset.
WaterParameters WaterParameters::from(const AppSettings& settings) {
    return {settings.density, settings.gravity, settings.pressureCorrection};
}

QString DerivedNumber::text() const {
    return plainZero ? QStringLiteral("0") : number_text::fixedText(value, decimals);
}

DerivedNumber salinityOf(double C, double T, double p, const WaterParameters& water) {
    if (C <= kNoWaterThreshold) return kPlainZero;
    const double R = C / seawater::kStandardConductivity;
    const double t68 = seawater::kT68PerT90 * T;
    // Absolute kPa to gauge dbar: with the default offset of -100, 200 kPa gives 100 / 10 = 10
    // dbar.
    const double pressureDbar = (p + water.pressureOffsetKPa) / 10.0;
    return {seawater::practicalSalinity(R, t68, pressureDbar), kSalinityDecimals, false};
}

DerivedNumber soundSpeedOf(double S, double T, double p, const WaterParameters& water) {
    if (S <= kNoWaterThreshold) return kPlainZero;
    const double pressureBar = (p + water.pressureOffsetKPa) / 100.0;
    // With an offset of -100, 100 kPa or less counts as air; that formula takes T as it is,
    // without the factor used for seawater.
    if (pressureBar <= 0.0) return {seawater::soundSpeedInAir(T), kSoundSpeedDecimals, false};
    return {seawater::soundSpeedChenMillero(S, seawater::kT68PerT90 * T, pressureBar), kSoundSpeedDecimals,
            false};
}

DerivedNumber conductivity25Of(double S, double p, const WaterParameters& water) {
    if (S <= kNoWaterThreshold) return kPlainZero;
    const double pressureDbar = (p + water.pressureOffsetKPa) / 10.0;
    return {seawater::conductivityAt25(S, pressureDbar), kConductivityDecimals, false};
}

DerivedQuantities DerivedQuantities::of(const RecordQuantities& record, const WaterParameters& water) {
    DerivedQuantities derived;
    // Must match the order in which forEachDerived calls back: when it stops after the depth, the
    // other three stay empty.
    std::optional<DerivedNumber> DerivedQuantities::*const inOrder[] = {
        &DerivedQuantities::depth, &DerivedQuantities::salinity, &DerivedQuantities::soundSpeed,
        &DerivedQuantities::conductivity25};
    int next = 0;
    forEachDerived(record, water, [&](const DerivedNumber& number) { derived.*inOrder[next++] = number; });
    return derived;
}

// depthOf has no lower pressure limit of its own, so it is applied here.
QString depthText(double p, const WaterParameters& water) {
    return p > kMinimumDepthPressureKPa ? depthOf(p, water).text() : QString();
}

QString salinityText(double C, double T, double p, const WaterParameters& water) {
    return salinityOf(C, T, p, water).text();
}

QString soundSpeedText(double S, double T, double p, const WaterParameters& water) {
    return soundSpeedOf(S, T, p, water).text();
}

QString conductivity25Text(double S, double p, const WaterParameters& water) {
    return conductivity25Of(S, p, water).text();
}

} // namespace pelago
