/*
 * Carries one settings object from start-up to close. startUp() fills it from disk and sets
 * startedUp_ last, and shutDown() saves only when that flag is set, so a start that stopped early
 * leaves dororo.d as it was.
 */
#include "app_shell.h"

#include "persisted_state.h"
#include "settings_file.h"
#include "skin_files.h"

namespace pelago {

AppShell::AppShell(const BuildProfile& profile, AppFolder folder)
    : profile_(profile), folder_(std::move(folder)) {
    // Zero until start-up has read them.
    settings_.density = 0.0;
    settings_.gravity = 0.0;
}

bool AppShell::startUp(const QString& executableName) {
    missingPicture_ = firstMissingSkinFile(folder_);
    if (!missingPicture_.isEmpty()) return false;
    folder_.ensureFolders();
    // The defaults must precede the load: a missing or short dororo.d leaves these fields
    // untouched, and a gravity still at 0 would become 9.81 instead of 9.8.
    settings_.density = AppSettings::kDefaultDensity;
    settings_.gravity = AppSettings::kDefaultGravity;
    settings_.pressureCorrection = AppSettings::kDefaultCorrection;
    loadPersistedState(folder_.persistedStatePath(), settings_);
    loadSettings(folder_, settings_);
    if (profile_.writesSelfName && !isUpdaterRun(executableName)) writeSelfName(folder_, executableName);
    startedUp_ = true;
    return true;
}

void AppShell::shutDown(qint32 samplingInterval) {
    folder_.deleteFirmwareImages();
    if (startedUp_) savePersistedState(folder_.persistedStatePath(), settings_, samplingInterval);
}

} // namespace pelago
