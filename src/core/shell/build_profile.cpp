#include "build_profile.h"

namespace pelago {

const BuildProfile& BuildProfile::pelagoA() {
    static const BuildProfile profile{
        .model = LoggerModel::PelagoA,
        .programName = QStringLiteral("Pelago"),
        .versionText = QStringLiteral("V3.4.53.8"),
        .writesSelfName = false,
        .readsHighSpeedCaptions = false,
        .hasWaveCurveWindow = true,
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
    };
    return profile;
}

} // namespace pelago
