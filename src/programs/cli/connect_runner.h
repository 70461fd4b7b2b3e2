#pragma once

#include "link/serial_transport.h"
#include "session/session.h"
#include "shell/journal.h"

#include <QTimer>

#include <functional>
#include <optional>

namespace pelago {

struct AppSettings;
struct BuildProfile;
class CliOptions;
class LanguageTable;

// Connects to the logger (on one port, or by the automatic search) and runs the connection sequence
// to its end, with a deadline over the whole of it. Every command that talks to the logger opens it
// here. The clock check's question is answered No: the command line does not change the logger's clock.
class ConnectRunner : public QObject {
    Q_OBJECT
  public:
    enum class Outcome { Done, NoPorts, PortUnavailable, NoAnswer, Stalled, Lost, Stopped };
    // What run() does with the port once the logger is read: close it, or leave the session running
    // for the command's own exchanges (closed by close() or when the runner goes).
    enum class Ending { Close, KeepOpen };

    ConnectRunner(const BuildProfile& profile, const AppSettings& settings, const LanguageTable& language,
                  const QString& settingsPath, QObject* parent = nullptr);
    ~ConnectRunner() override;

    // Blocks in the event loop until the sequence ends or `timeoutMs` pass; `port` empty means the
    // automatic search over the system ports and CONFIG EXTRAPORTS.
    Outcome run(const QString& port, int timeoutMs, Ending ending = Ending::Close);
    // Ends a run under way with Outcome::Stopped (for an interrupt); no effect otherwise.
    void stop();
    // Stops the housekeeping and the polling, then closes the port. Safe to call more than once.
    virtual void close();
    // What went wrong, for the error message.
    QString failureText() const { return failure_; }

    // Runs the event loop until `holds` is true or `timeoutMs` pass; true when it holds. The
    // condition is looked at whenever the loop has handled what was pending.
    static bool waitFor(const std::function<bool()>& holds, int timeoutMs);
    // Runs `start`, then the event loop until `signal` of `sender` fires or `timeoutMs` pass.
    template <typename Sender, typename Signal>
    bool waitFor(const Sender* sender, Signal signal, int timeoutMs,
                 const std::function<void()>& start = {}) {
        bool fired = false;
        const auto done = connect(sender, signal, this, [&fired] { fired = true; });
        if (start) start();
        waitFor([&fired] { return fired; }, timeoutMs);
        disconnect(done);
        return fired;
    }

    Session& session() { return session_; }
    Journal& journal() { return journal_; }
    // The session's housekeeping second: live readings count on it, the service commands stop it.
    QTimer& secondTimer() { return secondTimer_; }

  signals:
    void progress(const QString& line);

  protected:
    void setFailureText(const QString& text) { failure_ = text; }

  private:
    void finish(Outcome outcome, const QString& failure = {});
    void startAutomatic();
    QString shownPort();

    QString settingsPath_;
    QString requestedPort_;
    std::optional<quint8> foreignCode_; // the sensor code of a logger of another model that answered
    Journal journal_;
    SerialTransport transport_;
    Session session_;
    QTimer secondTimer_;
    Outcome outcome_ = Outcome::NoAnswer;
    bool running_ = false;
    bool shutDown_ = true;
    QString failure_;
};

// Runs `runner` on the port and time-out of `options`, with its progress (and with -v the information
// log and the status texts) on stderr. kExitOk once the logger is read, else kExitNoLogger after
// printing the reason.
int runConnection(ConnectRunner& runner, const CliOptions& options,
                  ConnectRunner::Ending ending = ConnectRunner::Ending::Close);

} // namespace pelago
