#pragma once

#include "download/download_controller.h"
#include "link/serial_transport.h"
#include "session/session.h"
#include "shell/app_folder.h"
#include "shell/journal.h"

#include <QEventLoop>
#include <QTimer>

namespace pelago {

struct AppSettings;
struct BuildProfile;
class LanguageTable;

// Connects (one port, or the automatic search), waits for the file list, and runs downloads, each
// in a local event loop. A download that makes no progress for the stall time fails.
class DownloadRunner : public QObject {
    Q_OBJECT
  public:
    DownloadRunner(const BuildProfile& profile, const AppSettings& settings, const LanguageTable& language,
                   const AppFolder& folder, QObject* parent = nullptr);
    ~DownloadRunner() override;

    // Connects and builds the file list; false with failureText() when that does not happen in time.
    bool connectAndList(const QString& port, int timeoutMs);
    // Runs `start` (which starts one download) until the download ends. Returns its outcome.
    DownloadOutcome download(const std::function<bool()>& start, int stallMs);
    void close();

    QString failureText() const { return failure_; }
    Session& session() { return session_; }
    DownloadController& controller() { return controller_; }
    Journal& journal() { return journal_; }

  signals:
    void progress(const QString& line);

  private:
    QString settingsPath_;
    Journal journal_;
    SerialTransport transport_;
    Session session_;
    DownloadController controller_;
    QTimer secondTimer_;
    QTimer deadline_;
    QString failure_;
};

} // namespace pelago
