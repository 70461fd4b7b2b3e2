#pragma once

#include "link/serial_transport.h"
#include "session/session.h"
#include "shell/journal.h"

#include <QEventLoop>
#include <QTimer>

namespace pelago {

struct AppSettings;
struct BuildProfile;
class CliOptions;
class LanguageTable;

// Connects to the logger (on one port, or by the automatic search) and runs the connection sequence
// to its end, with a deadline over the whole of it. The clock check's question is never asked: the
// command line does not change the logger's clock.
class ConnectRunner : public QObject {
    Q_OBJECT
  public:
    enum class Outcome { Done, NoPorts, PortUnavailable, NoAnswer, Stalled, Lost };

    ConnectRunner(const BuildProfile& profile, const AppSettings& settings, const LanguageTable& language,
                  const QString& settingsPath, QObject* parent = nullptr);

    // Blocks in a local event loop until the sequence ends or `timeoutMs` pass; `port` empty means
    // the automatic search over the system ports and CONFIG EXTRAPORTS. Closes the port afterwards.
    Outcome run(const QString& port, int timeoutMs);
    // What went wrong, for the error message.
    QString failureText() const { return failure_; }

    Session& session() { return session_; }
    Journal& journal() { return journal_; }

  signals:
    void progress(const QString& line);

  private:
    void finish(Outcome outcome);
    void startAutomatic();
    QString shownPort();

    QString settingsPath_;
    QString requestedPort_;
    Journal journal_;
    SerialTransport transport_;
    Session session_;
    QTimer secondTimer_;
    QTimer deadline_;
    QEventLoop loop_;
    Outcome outcome_ = Outcome::NoAnswer;
    bool finished_ = false;
    QString failure_;
};

// Runs `runner` on the port and time-out of `options`, with its progress (and with -v the information
// log and the status texts) on stderr. kExitOk once the logger is read, else kExitNoLogger after
// printing the reason.
int runConnection(ConnectRunner& runner, const CliOptions& options);

} // namespace pelago
