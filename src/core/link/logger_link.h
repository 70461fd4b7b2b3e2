#pragma once

#include "pending.h"

#include <QByteArray>
#include <QObject>

namespace pelago {

// What went out to the logger last: the exchange runner records every frame it writes here, so that
// the reply can be recognised by the command it answers.
class LoggerLink : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Stores `frame` as the last command (written or not: a closed port is the sender's time-out).
    void recordSent(const QByteArray& frame);
    const QByteArray& lastCommand() const { return pending_.lastCommand; }
    const Pending& pending() const { return pending_; }

  signals:
    // After every send (the file-list scan resets its resend counter on it).
    void frameSent(const QByteArray& frame);

  private:
    Pending pending_;
};

} // namespace pelago
