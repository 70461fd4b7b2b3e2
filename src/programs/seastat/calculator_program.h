#pragma once

#include "settings_file_status.h"

#include "shell/app_folder.h"
#include "wave/calculator_settings.h"

#include <QObject>
#include <QTimer>

namespace pelago {

// The calculator's life: 50 ms after start it checks that the main program that handed over the
// work still runs, computes, reports through the settings file and ends.
class CalculatorProgram : public QObject {
    Q_OBJECT
  public:
    static constexpr int kStartDelayMs = 50;
    static constexpr int kCloseDelayMs = 100;

    CalculatorProgram(AppFolder folder, CalculatorSettings settings);

    void start() { startTimer_.start(); }

  signals:
    void finished();

  private:
    void run();

    AppFolder folder_;
    CalculatorSettings settings_;
    SettingsFileStatus status_;
    QTimer startTimer_;
    QTimer closeTimer_;
};

} // namespace pelago
