#pragma once

#include <QList>
#include <QString>

namespace pelago {

enum class LoggerModel { PelagoA, PelagoB };

// What an identity reply's sensor-configuration code means to this build: the logger's channels
// and the line the information log gets.
struct SensorCodeRule {
    quint8 code;           // byte 6 of the identity reply
    int sensorConfig;      // the value kept in the instrument state
    bool conductivityOn;   // the conductivity channel can be chosen (else unticked and disabled)
    bool salinityOn;       // the salinity channel can be chosen (else unticked and disabled)
    QString channelLogKey; // SUB key of the log line naming the usable channels
    bool restartsLayout;   // the extra channel boxes change the page layout
};

// Everything that differs between the two builds of the main program, as data. Each program's
// main() picks one; logic asks the profile instead of being compiled twice.
struct BuildProfile {
    LoggerModel model;
    QString programName;         // executable name
    QString versionText;         // shown in the main window's caption
    bool writesSelfName;         // tells the updater its file name through selfname.ini
    bool readsHighSpeedCaptions; // btn_highspeed_get, menu_wave_erase and btn_high_set come from the language
                                 // file
    bool hasWaveCurveWindow;     // a chart of one results column, opened from the wave results
    // Codes of an identity reply that end the port search with "logger found".
    QList<quint8> searchSensorCodes;
    // Codes the identity reply is accepted with during polling and the task write; others stall there.
    QList<SensorCodeRule> sensorCodeRules;
    // The channels reply also reports conductivity (0x04) and salinity (0x08).
    bool readsConductivityChannels;
    // Task estimates and proposals.
    // Loggers with sensor configuration 21 carry the larger battery (18000000 sample-hours).
    bool hasLargeBatteryRule = false;
    // Two buttons fill typical burst settings for mode 8; otherwise the burst group shows a fixed hint.
    bool hasBurstPresets = false;
    // The proposed start moves a burst task 88 s further when its burst lasts from 512 s up to this.
    int burstStartShiftMaxSeconds = 512;

    const SensorCodeRule* sensorCodeRule(quint8 code) const;

    static const BuildProfile& pelagoA();
    static const BuildProfile& pelagoB();
};

} // namespace pelago
