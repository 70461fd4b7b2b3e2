/*
 * Supplies the ready-made burst settings or the advice text for the burst group, and copies a
 * chosen preset into the task.
 */
#include "burst_presets.h"

#include "link/recording_task.h"
#include "shell/build_profile.h"

namespace pelago {

QList<BurstPreset> burstPresets(const BuildProfile& profile) {
    if (!profile.hasBurstPresets) return {};
    // Burst plus pause must add up to the period in the caption: 512 + 1288 = 1800 s, 512 + 3088 =
    // 3600 s.
    return {
        {QStringLiteral("半小时1次"), QStringLiteral("512"), QStringLiteral("1288")},
        {QStringLiteral("每小时1次"), QStringLiteral("512"), QStringLiteral("3088")},
    };
}

QString burstHintText() {
    return QStringLiteral("用于波浪计算时，采集时间不得少于512s.\n"
                          "半小时计算一次推荐配置: 采集512s,休息1288s,开\n"
                          "始时间 xx:x1:29, 配置计算间隔为10分钟.");
}

void applyBurstPreset(RecordingTask& task, const BurstPreset& preset) {
    task.burst.burstSeconds = preset.burstSeconds;
    task.burst.pauseSeconds = preset.pauseSeconds;
}

} // namespace pelago
