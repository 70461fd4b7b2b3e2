#pragma once

#include "acknowledged_write.h"

#include <QByteArray>
#include <QObject>

namespace pelago {

class ExchangeRunner;

// Writes a conductivity calibration frame, built and checked by the caller, and waits for the
// logger's fixed acknowledgement. A logger that stays silent for 20 s ends it unacknowledged.
class CondCoefficientsWrite : public QObject, public AcknowledgedWrite {
    Q_OBJECT
  public:
    static constexpr int kWrite = 510;
    static constexpr int kDone = 511;

    explicit CondCoefficientsWrite(ExchangeRunner& runner);

    // Sends `frame` (complete with its CRC) unchanged until the logger acknowledges it.
    void start(const QByteArray& frame);
    bool isWriting() const { return writing_; }

  signals:
    void finished(bool acknowledged);

  protected:
    void carryOut() override;
    void giveUp() override { conclude(false); }
    void react(ReplyKind kind, const QByteArray& reply) override;

  private:
    void conclude(bool acknowledged);

    ExchangeRunner& runner_;
    QByteArray frame_;
    bool writing_ = false;
};

} // namespace pelago
