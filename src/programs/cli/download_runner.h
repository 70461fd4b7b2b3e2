#pragma once

#include "connect_runner.h"

#include "download/download_controller.h"
#include "shell/app_folder.h"

namespace pelago {

// A connection that goes on to build the logger's file list and then runs downloads. A download
// that makes no progress for the stall time fails.
class DownloadRunner : public ConnectRunner {
    Q_OBJECT
  public:
    DownloadRunner(const BuildProfile& profile, const AppSettings& settings, const LanguageTable& language,
                   const AppFolder& folder, QObject* parent = nullptr);
    ~DownloadRunner() override;

    // Once connected: waits up to `timeoutMs` for the file list; false with failureText() when it
    // does not complete.
    bool waitForList(int timeoutMs);
    // Runs `start` (which starts one download) until the download ends. Returns its outcome.
    DownloadOutcome download(const std::function<bool()>& start, int stallMs);
    // Ends the file-list scan too.
    void close() override;

    DownloadController& controller() { return controller_; }

  private:
    DownloadController controller_;
};

// Connects on the port of `options` (progress on stderr) and waits for the file list, both within
// its time-out. kExitOk with the runner ready, else kExitNoLogger after printing the reason.
int connectAndList(DownloadRunner& runner, const CliOptions& options);

} // namespace pelago
