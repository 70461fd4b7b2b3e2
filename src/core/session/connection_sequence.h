#pragma once

#include "exchange.h"

#include <QObject>

namespace pelago {

class InstrumentState;

// After a logger answered: reads everything about it in one fixed sequence (identity, versions,
// clock, work state, memory, texts, the stored task, counters, maximum pressure, supply and the
// combined live reading), then hands over to the file-list scan and ends with the clock check.
class ConnectionSequence : public QObject, public Exchange {
    Q_OBJECT
  public:
    static constexpr int kIdentify = 0;
    static constexpr int kWake = 1;
    static constexpr int kSerialNumber = 2;
    static constexpr int kIdentifierBlock = 9;
    static constexpr int kNoteBlock = 10;
    static constexpr int kVar2 = 19;
    static constexpr int kMaxPressure = 20;
    static constexpr int kSupply = 21;
    static constexpr int kWorkCount = 22;
    static constexpr int kLiveReading = 23;
    static constexpr int kStartScan = 24;
    static constexpr int kDone = 25;

    static constexpr int kWaitTicks = 10; // 10 waiting ticks and the acting one: 275 ms between sends
    static constexpr int kTextBlockWaitTicks = 50; // the information blocks take longer

    explicit ConnectionSequence(InstrumentState& instrument, QObject* parent = nullptr);

    // Enters step 0; the runner takes it from there.
    void begin() {
        enter(kIdentify);
        identifyAttempts_ = 0;
        stepSending_ = -1;
    }

  signals:
    void fileListScanRequested();

  protected:
    void act() override;
    void react(ReplyKind kind, const QByteArray& reply) override;

  private:
    void identify();

    InstrumentState& instrument_;
    int identifyAttempts_ = 0; // every few the adapter is asked to find the logger again
    int stepSending_ = -1;     // the step whose sends are counted
    int sends_ = 0;
};

} // namespace pelago
