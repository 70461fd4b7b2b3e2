/*
 * Reads the calculator's input key by key from one section of the settings file. Real numbers go
 * through readReal(), which also tells whether the key was there, so that a caller can tell a
 * given 0 from a missing value.
 */
#include "calculator_settings.h"

#include "wave_text.h"

#include "common/profile_file.h"

namespace pelago {

namespace {

const QString kSection = QStringLiteral("Cal_WAVE");

double readReal(const QString& path, const QString& key, bool* present) {
    // A default that no ordinary setting equals, so getting it back means the key is absent. A
    // text that is present but not a number gives 0 with *present true.
    const QString missing = QStringLiteral("\x01");
    const QString text = readProfileString(path, kSection, key, missing);
    *present = text != missing;
    double value = 0;
    if (!*present || !wave_text::parseReal(text.toUtf8(), &value)) return 0;
    return value;
}

} // namespace

CalculatorSettings CalculatorSettings::read(const QString& settingsPath) {
    CalculatorSettings s;
    s.selfSn = readProfileInt(settingsPath, kSection, QStringLiteral("Self_Sn"), -1);
    s.seaBed = readReal(settingsPath, QStringLiteral("SeaBed"), &s.hasSeaBed);
    s.density = readReal(settingsPath, QStringLiteral("Density"), &s.hasDensity);
    s.gravity = readReal(settingsPath, QStringLiteral("Gravity"), &s.hasGravity);
    s.offset = readReal(settingsPath, QStringLiteral("Offset"), &s.hasOffset);
    s.source = readProfileString(settingsPath, kSection, QStringLiteral("Source"));
    s.interval = readProfileInt(settingsPath, kSection, QStringLiteral("WorkMode"), kDefaultInterval);
    bool present = false;
    s.spectralResponse = readReal(settingsPath, QStringLiteral("SpectralResponse"), &present);
    s.spectralTail = readProfileInt(settingsPath, kSection, QStringLiteral("SpectralTail"), 0) == 1;
    s.barometricSeries = readProfileString(settingsPath, kSection, QStringLiteral("Barometric"));
    // Asked again as text, because the number read above is kDefaultInterval both when the key is
    // absent and when it holds that value.
    s.hasInterval = readProfileString(settingsPath, kSection, QStringLiteral("WorkMode")).size() > 0;
    return s;
}

} // namespace pelago
