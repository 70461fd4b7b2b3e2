#pragma once

#include <QString>

#include <functional>

namespace pelago {

// Follows a running calculation through the keys the calculator writes into the shared settings
// file: its progress ("Procedure" keys), its end ("Cal_WAVE" "NowState" below 0) and its failure text
// ("Procedure" "MError"). It also notices a calculator that ended without reporting, or that has
// reported nothing for a long time, so the main program never waits for ever.
class CalculationWatch {
  public:
    // Loading a data file of several million lines comes before the first report, and reports come
    // every 19 windows: ten minutes without any change means the calculator is stuck.
    static constexpr qint64 kSilenceLimitMs = 10 * 60 * 1000;

    static const QString kEndedSilentlyText;
    static const QString kNoResponseText;

    enum class State { Running, Finished, Failed };

    struct Report {
        State state = State::Running;
        QString frequency;  // samples per second, as written
        QString mode;       // the mode text
        QString waveNumber; // windows done
        QString failure;    // Failed: why
    };

    // `calculatorLives` tells whether the calculator process still runs.
    CalculationWatch(QString settingsPath, std::function<bool()> calculatorLives);

    // The calculator has just been started.
    void begin(qint64 nowMs);
    // One look at the settings file.
    Report poll(qint64 nowMs);

  private:
    QString path_;
    std::function<bool()> calculatorLives_;
    QString lastProgress_;
    qint64 lastChangeMs_ = 0;
};

} // namespace pelago
