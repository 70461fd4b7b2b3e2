#pragma once

#include "link/serial_transport.h"
#include "session/session.h"
#include "shell/journal.h"

#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace pelago {

struct AppSettings;
struct BuildProfile;
class CliOptions;
class LanguageTable;

// A connection for the service commands: the logger is read once (the connection sequence), then
// the port stays open and quiet for the command's own exchanges until the object goes.
class ServiceSession : public QObject {
    Q_OBJECT
  public:
    ServiceSession(const BuildProfile& profile, const AppSettings& settings, const LanguageTable& language,
                   const QString& settingsPath, QObject* parent = nullptr);
    ~ServiceSession() override;

    // Connects on `port` (empty: the automatic search) within `timeoutMs`; false with failureText().
    bool open(const QString& port, int timeoutMs);
    // Runs `start`, then the event loop until `signal` of `sender` fires or `timeoutMs` pass.
    template <typename Sender, typename Signal>
    bool waitFor(const Sender* sender, Signal signal, int timeoutMs, const std::function<void()>& start) {
        QEventLoop loop;
        bool fired = false;
        const auto done = connect(sender, signal, &loop, [&] {
            fired = true;
            loop.quit();
        });
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeoutMs);
        start();
        if (!fired) loop.exec();
        disconnect(done);
        return fired;
    }

    QString failureText() const { return failure_; }
    Session& session() { return session_; }
    Journal& journal() { return journal_; }

  signals:
    void progress(const QString& line);

  private:
    QString settingsPath_;
    Journal journal_;
    SerialTransport transport_;
    Session session_;
    QTimer secondTimer_;
    QString failure_;
};

// Opens `service` on the port and time-out of `options`, with its progress (and with -v the
// information log) on stderr. kExitOk once the logger is read, else kExitNoLogger after the reason.
int openServiceSession(ServiceSession& service, const CliOptions& options);

} // namespace pelago
