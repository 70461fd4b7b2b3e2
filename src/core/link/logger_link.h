#pragma once

#include "pending.h"
#include "transport.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

namespace pelago {

// The one way out to the logger: every frame leaves through sendFrame(), which remembers it as the
// last command so that the reply can be recognised.
class LoggerLink : public QObject {
    Q_OBJECT
  public:
    explicit LoggerLink(Transport* transport = nullptr, QObject* parent = nullptr);

    void setTransport(Transport* transport);
    Transport* transport() const { return transport_; }

    // Stores `frame` as the last command, then writes it in one write. A closed port or a failed
    // write is ignored: the sender's time-out repeats or abandons the step.
    void sendFrame(const QByteArray& frame);
    const QByteArray& lastCommand() const { return pending_.lastCommand; }
    const Pending& pending() const { return pending_; }

  signals:
    // After every send, written or not (the file-list scan resets its resend counter on it).
    void frameSent(const QByteArray& frame);

  private:
    QPointer<Transport> transport_;
    Pending pending_;
};

} // namespace pelago
