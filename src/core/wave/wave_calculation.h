#pragma once

#include "calculation_status.h"
#include "common/barometric_series.h"
#include "spectral_rule.h"
#include "wave_engine.h"

#include <QString>

#include <memory>
#include <vector>

namespace pelago {

// One whole wave calculation over a data CSV: checks the parameters, prepares the input, analyses
// every window and writes the two result files beside the data file:
//   <base>_wave.csv  one line of statistics per window,
//   <base>_sea.csv   the rebuilt surface of every window, one line per sample,
//   <base>_spectral.csv  the spectral statistics per window, with the cut-off rule,
//   <base>_spectrum.csv  the surface spectrum of every window, one line per frequency.
class WaveCalculation {
  public:
    struct Parameters {
        QString csvPath;         // the data CSV
        QString basePath;        // the data CSV's path without its extension
        qint64 lineCount = 0;    // lines of the data file, header included (burst mode only)
        double densityGcm3 = 0;  // sea-water density, g/cm³
        double gravity = 0;      // m/s²
        double offsetKPa = 0;    // added to every recorded pressure
        double seaBedM = 0;      // sensor height above the sea bed
        int intervalSetting = 3; // 1..7: 1, 2, 5, 10, 20, 30, 60 minutes
        QString logPath;         // run log; empty for none
        WaveEngine::SurfaceMethod surfaceMethod = WaveEngine::SurfaceMethod::Fast;
        SpectralRule spectralRule; // the zero-crossing engine's band unless set
        bool spectral = true;      // false: the zero-crossing files alone (the benchmark's baseline)
        // When set, its pressure at each line's time is subtracted in place of offsetKPa; it must
        // cover the data's time span, or the run fails before any file is written.
        std::shared_ptr<const BarometricSeries> atmosphere;
    };

    // Both sets of figures of one window, as written.
    struct WindowFigures {
        int number = 0;
        QByteArray endTime;
        WaveResult waves;
        SpectralResult spectral;
    };

    enum class Outcome {
        Done,   // every window analysed (possibly none)
        NoData, // the data file is missing or does not start with lines "1," and "2,"
        Failed, // a check failed or a file could not be written; the status had the text
    };

    static const QByteArray kWaveHeader;
    static const QByteArray kSeaHeader;
    static const QByteArray kSpectralHeader;
    static const QByteArray kSpectrumHeader;

    Outcome run(const Parameters& parameters, CalculationStatus& status);

    QString waveFilePath() const { return waveFilePath_; }
    QString seaFilePath() const { return seaFilePath_; }
    QString spectralFilePath() const { return spectralFilePath_; }
    QString spectrumFilePath() const { return spectrumFilePath_; }
    int windowCount() const { return windowCount_; }
    const std::vector<WindowFigures>& figures() const { return figures_; }

  private:
    QString waveFilePath_;
    QString seaFilePath_;
    QString spectralFilePath_;
    QString spectrumFilePath_;
    int windowCount_ = 0;
    std::vector<WindowFigures> figures_;
};

} // namespace pelago
