#pragma once

#include <QList>
#include <QString>

namespace pelago {

class RecordingTask;
struct BuildProfile;

// A typical burst setting for wave recording, offered as a button of the burst group.
struct BurstPreset {
    QString caption;
    QString burstSeconds;
    QString pauseSeconds;
};

// The presets of the build: one burst every half hour and every hour of 512 s; none where the
// build shows the burst hint instead.
QList<BurstPreset> burstPresets(const BuildProfile& profile);

// The three-line advice the burst group shows in a build without presets.
QString burstHintText();

// Fills the burst fields; the caller runs their change rules, which request an estimate.
void applyBurstPreset(RecordingTask& task, const BurstPreset& preset);

} // namespace pelago
