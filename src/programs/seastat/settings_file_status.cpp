/*
 * Passes a calculation's progress to the settings file as it happens: rate, mode, window count and
 * failure text go under one section, the end mark under another. clearFailure belongs before the
 * calculation, finished after it, so that a failure text is already in place when the end mark
 * appears.
 */
#include "settings_file_status.h"

#include "common/profile_file.h"

namespace pelago {

namespace {
const QString kProcedure = QStringLiteral("Procedure");
const QString kCalWave = QStringLiteral("Cal_WAVE");
} // namespace

void SettingsFileStatus::rateFound(int samplesPerSecond) {
    writeProfileString(path_, kProcedure, QStringLiteral("frequency"), QString::number(samplesPerSecond));
}

void SettingsFileStatus::modeFound(const QString& modeText) {
    writeProfileString(path_, kProcedure, QStringLiteral("WorkMode"), modeText);
}

void SettingsFileStatus::windowsDone(int count) {
    writeProfileString(path_, kProcedure, QStringLiteral("WaveNumber"), QString::number(count));
}

void SettingsFileStatus::failed(const QString& text) {
    writeProfileString(path_, kProcedure, QStringLiteral("MError"), text);
}

void SettingsFileStatus::finished() {
    writeProfileString(path_, kCalWave, QStringLiteral("NowState"), QStringLiteral("-1"));
}

void SettingsFileStatus::clearFailure() {
    ProfileDocument doc = ProfileDocument::load(path_);
    // Leaves the file unwritten when there is no old text to remove.
    if (!doc.contains(kProcedure, QStringLiteral("MError"))) return;
    doc.removeKey(kProcedure, QStringLiteral("MError"));
    doc.save(path_);
}

} // namespace pelago
