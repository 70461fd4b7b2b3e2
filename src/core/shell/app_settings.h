#pragma once

#include "live_history.h"

#include <QString>

namespace pelago {

// The values of Dororo.ini and dororo.d that every page reads.
struct AppSettings {
    static constexpr double kDefaultDensity = 1.025;      // g/cm³
    static constexpr double kDefaultGravity = 9.8;        // m/s²
    static constexpr double kDefaultCorrection = -100.0;  // kPa
    static constexpr float kDefaultProbeToSeabed = 0.85f; // m
    static constexpr int kDefaultTableRows = 10000;
    // The diagnostic switch answers one digit key per weekday (an access code for service staff).
    static constexpr const char* kDefaultDiagnosticDays = "3917254";

    // Dororo.ini, section CONFIG
    int autoStart = 1;
    int disThird = 1;
    int linkEcho = 0;
    int softType = 0;
    int getFileSpeed = 0;
    QString background;
    int bluetooth = 0;
    int autoCheckNew = 1;
    int disInside = 0;
    // Dororo.ini, section SYSTEM: the system's own settings
    QString diagnosticDays = QString::fromLatin1(kDefaultDiagnosticDays); // digit keys Monday..Sunday
    QString updateBase;   // the update server's base address; empty: no network check at all
    QString updateSigner; // base64 of the DER public key that signs firmware images and program files
    // Dororo.ini, section SAVE
    int displayLength = 2;
    int autoDisplay = 1;

    // dororo.d
    double density = kDefaultDensity;
    double gravity = kDefaultGravity;
    double pressureCorrection = kDefaultCorrection;
    int temperatureDecimals = 0;
    int pressureDecimals = 0;
    int tableRows = kDefaultTableRows;
    float probeToSeabed = kDefaultProbeToSeabed; // metres
    QString languageName;
    int windowLeft = 0;
    int windowTop = 0;
    int windowHeight = 0;
    int windowWidth = 0;
    bool windowRectLoaded = false; // dororo.d was read, so the rectangle above is the stored one
    LiveHistory liveHistory;

    // Chosen on the data page or given on the command line, not saved: a series file of the
    // atmospheric pressure that takes the place of the constant correction; empty for the constant.
    QString barometricSeriesPath;

    bool diagnosticMode() const { return softType >= 601 && softType <= 699; }
    bool showsProbeDistance() const { return softType == 135 || softType == 635 || softType == 1035; }
    // 1, 3, 4 or 5 decimals as stored, anything else 2.
    static int decimalsFor(int stored) { return (stored == 1 || (stored >= 3 && stored <= 5)) ? stored : 2; }
    int shownTemperatureDecimals() const { return decimalsFor(temperatureDecimals); }
    int shownPressureDecimals() const { return decimalsFor(pressureDecimals); }
    // The digit that toggles the diagnostic mode on `dayOfWeek` (1 = Monday .. 7 = Sunday).
    QChar diagnosticDigit(int dayOfWeek) const {
        const QString days =
            diagnosticDays.size() == 7 ? diagnosticDays : QString::fromLatin1(kDefaultDiagnosticDays);
        return days.at(qBound(1, dayOfWeek, 7) - 1);
    }
};

} // namespace pelago
