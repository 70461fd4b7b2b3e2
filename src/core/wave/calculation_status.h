#pragma once

#include <QString>

namespace pelago {

// Where a wave calculation reports its progress: the calculator program writes these into the
// shared settings file, the command line prints them.
class CalculationStatus {
  public:
    virtual ~CalculationStatus() = default;
    virtual void rateFound(int samplesPerSecond) = 0;
    // "连续采集模式.", "间歇采集模式." and then the full burst text.
    virtual void modeFound(const QString& modeText) = 0;
    virtual void windowsDone(int count) = 0;
    virtual void failed(const QString& text) = 0;
};

} // namespace pelago
