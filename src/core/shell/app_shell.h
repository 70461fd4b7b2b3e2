#pragma once

#include "app_folder.h"
#include "app_settings.h"
#include "build_profile.h"
#include "journal.h"

namespace pelago {

// The application shell's file side: what the main window's creation and close do to the
// application folder, in their fixed order, with no widget involved.
class AppShell {
  public:
    AppShell(const BuildProfile& profile, AppFolder folder);

    // Window creation: checks the pictures; when one is missing nothing else happens and the water
    // constants stay 0, so the state is never saved. Otherwise creates the folders, loads dororo.d
    // and Dororo.ini and, unless running as the updater, writes selfname.ini.
    bool startUp(const QString& executableName);
    // Start-up completed. Not read from the constants: whatever a file or the data page holds, a
    // completed start must run and save.
    bool startedUp() const { return startedUp_; }
    QString missingPicture() const { return missingPicture_; }

    // Window close: removes fetched firmware images and, when start-up completed, saves dororo.d.
    void shutDown(qint32 samplingInterval);

    const BuildProfile& profile() const { return profile_; }
    const AppFolder& folder() const { return folder_; }
    AppSettings& settings() { return settings_; }
    const AppSettings& settings() const { return settings_; }
    Journal& journal() { return journal_; }

  private:
    const BuildProfile& profile_;
    AppFolder folder_;
    AppSettings settings_;
    Journal journal_;
    QString missingPicture_;
    bool startedUp_ = false;
};

} // namespace pelago
