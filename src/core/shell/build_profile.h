#pragma once

#include <QString>

namespace pelago {

enum class LoggerModel { PelagoA, PelagoB };

// Everything that differs between the two builds of the main program, as data. Each program's
// main() picks one; logic asks the profile instead of being compiled twice.
struct BuildProfile {
    LoggerModel model;
    QString programName; // executable name
    QString versionText; // shown in the main window's caption
    bool writesSelfName; // tells the updater its file name through selfname.ini
    bool readsHighSpeedCaptions; // btn_highspeed_get, menu_wave_erase and btn_high_set come from the language file
    bool hasWaveCurveWindow;     // a chart of one results column, opened from the wave results

    static const BuildProfile& pelagoA();
    static const BuildProfile& pelagoB();
};

} // namespace pelago
