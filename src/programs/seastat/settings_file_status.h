#pragma once

#include "wave/calculation_status.h"

#include <QString>

namespace pelago {

// The calculator's only channel back to the main program: keys of the shared settings file, each
// written by opening the file, setting one value and closing it again.
class SettingsFileStatus : public CalculationStatus {
  public:
    explicit SettingsFileStatus(QString settingsPath) : path_(std::move(settingsPath)) {}

    void rateFound(int samplesPerSecond) override;
    void modeFound(const QString& modeText) override;
    void windowsDone(int count) override;
    void failed(const QString& text) override;

    // "NowState" = "-1": the main program's progress window closes on it.
    void finished();
    // A failure text left by an earlier run must not be taken for this run's.
    void clearFailure();

  private:
    QString path_;
};

} // namespace pelago
