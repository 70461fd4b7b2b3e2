#pragma once

#include <QString>

namespace pelago {

// The calculator's input from the "Cal_WAVE" section of the shared settings file, written by the
// main program before it starts the calculator.
struct CalculatorSettings {
    static constexpr int kDefaultInterval = 3; // 5 minutes

    qint64 selfSn = -1; // the main program's process id as 2·id − K
    double seaBed = 0;  // m
    double density = 0; // g/cm³
    double gravity = 0; // m/s²
    double offset = 0;  // kPa
    QString source;     // the data file without extension, relative to the application folder
    int interval = kDefaultInterval;
    // The spectral statistics' cut-off: "SpectralResponse" a minimum pressure response (0 < r < 1;
    // absent or anything else: the zero-crossing engine's band), "SpectralTail" 1 for an f⁻⁴ tail.
    double spectralResponse = 0;
    bool spectralTail = false;
    // "Barometric": an atmospheric pressure series file used in place of the offset; empty for none.
    QString barometricSeries;

    bool hasSeaBed = false, hasDensity = false, hasGravity = false, hasOffset = false, hasInterval = false;

    // Each key is read on its own: the file is shared with the main program. Texts that do not
    // convert to a number count as 0.
    static CalculatorSettings read(const QString& settingsPath);
};

} // namespace pelago
