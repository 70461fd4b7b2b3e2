#pragma once

#include "exchange.h"

#include <QObject>

namespace pelago {

// After a memory format the logger is busy for a while: ask for its identity until it answers.
class FormatWait : public QObject, public Exchange {
    Q_OBJECT
  public:
    static constexpr int kIdentify = 500;
    static constexpr int kAnswered = 501;
    static constexpr int kWaitTicks = 10;

    explicit FormatWait(QObject* parent = nullptr) : QObject(parent) {}

    void begin() { enter(kIdentify); }

  signals:
    void loggerAnswered();

  protected:
    void act() override;
    void react(ReplyKind kind, const QByteArray& reply) override;
};

} // namespace pelago
