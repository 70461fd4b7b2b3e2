#pragma once

#include <QByteArray>
#include <QObject>

namespace pelago {

class ExchangeRunner;

// The line lent whole to work that must own it for a while (the firmware boot loader). While the
// lease is held the runner starts no exchange and every received chunk comes here instead of to the
// reply reception. Giving it back (or destroying it) restores the line's speed and the exchanges.
class LineLease : public QObject {
    Q_OBJECT
  public:
    ~LineLease() override;

    // One write of exactly these bytes; false once given back or when the port is gone.
    bool write(const QByteArray& bytes);
    bool setBaudRate(int baud);
    // Returns the line at once; the lease does nothing afterwards.
    void giveBack();
    bool isHeld() const { return runner_ != nullptr; }

  signals:
    void chunkReceived(const QByteArray& chunk);
    // Everything written so far has left the port.
    void allBytesWritten();
    // The port went away while lent; the holder should end its work and give the line back.
    void lineLost();

  private:
    friend class ExchangeRunner;
    explicit LineLease(ExchangeRunner& runner) : runner_(&runner) {}

    ExchangeRunner* runner_;
};

} // namespace pelago
