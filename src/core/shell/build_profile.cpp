/*
 * Holds the two builds' constant data and the lookup of a sensor code in it. Each profile is a
 * function-local static, built on the first call, so the returned reference stays valid while the
 * program runs. The two code lists serve different questions: a code may end the search and still
 * have no rule.
 */
#include "build_profile.h"

namespace pelago {

const BuildProfile& BuildProfile::pelagoA() {
    // The named initialisers must keep the order in which BuildProfile declares its members. In
    // each rule the second value is the code in decimal, for example 0x13 and 19.
    static const BuildProfile profile{
        .model = LoggerModel::PelagoA,
        .programName = QStringLiteral("Pelago"),
        .versionText = QStringLiteral("V3.4.53.8"),
        .writesSelfName = false,
        .readsHighSpeedCaptions = false,
        .hasWaveCurveWindow = true,
        .searchSensorCodes = {0x0C, 0x0D, 0x0E, 0x0F, 0x13},
        .sensorCodeRules =
            {
                {0x0C, 12, false, false, QStringLiteral("sub_canuse_channel1"), false},
                {0x0D, 13, true, false, QStringLiteral("sub_canuse_channel2"), true},
                {0x0E, 14, true, true, QStringLiteral("sub_canuse_channel3"), true},
                {0x0F, 15, false, true, QStringLiteral("sub_canuse_channel3"), false},
                {0x13, 19, false, false, QStringLiteral("sub_canuse_channel1"), false},
            },
        .readsConductivityChannels = true,
        .hasLargeBatteryRule = false,
        .hasBurstPresets = false,
        .burstStartShiftMaxSeconds = 1199,
    };
    return profile;
}

const BuildProfile& BuildProfile::pelagoB() {
    static const BuildProfile profile{
        .model = LoggerModel::PelagoB,
        .programName = QStringLiteral("Pelago2"),
        .versionText = QStringLiteral("V3.4.54.1"),
        .writesSelfName = true,
        .readsHighSpeedCaptions = true,
        .hasWaveCurveWindow = false,
        // The search recognises every model's identity; only 0x15 is then accepted for polling.
        .searchSensorCodes = {0x0C, 0x0D, 0x0E, 0x0F, 0x13, 0x15},
        .sensorCodeRules = {{0x15, 21, false, false, QStringLiteral("sub_canuse_channel1"), false}},
        .readsConductivityChannels = false,
        .hasLargeBatteryRule = true,
        .hasBurstPresets = true,
        .burstStartShiftMaxSeconds = 512,
    };
    return profile;
}

// Returns a pointer into this profile's own list, or null when the code has no rule. With
// pelagoB(), 0x15 finds its rule, while 0x0C gives null although the search recognises it.
const SensorCodeRule* BuildProfile::sensorCodeRule(quint8 code) const {
    for (const SensorCodeRule& rule : sensorCodeRules) {
        if (rule.code == code) return &rule;
    }
    return nullptr;
}

} // namespace pelago
