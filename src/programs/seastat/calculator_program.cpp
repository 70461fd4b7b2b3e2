/*
 * Runs one wave calculation from the settings handed over and then signals its end. A one-shot
 * timer calls run() from the event loop, and the calculation blocks that loop until it returns.
 * Progress, failure text and the end mark go out through status_. Each path through run() leads to
 * the finished() signal, at once or through the close timer; without it the process would not
 * quit.
 */
#include "calculator_program.h"

#include "view/barometric_source.h"
#include "wave/hand_over_code.h"
#include "wave/wave_calculation.h"
#include "wave/wave_source.h"

namespace pelago {

// status_ takes its path from folder_ because the parameter has already been moved from, so
// folder_ must stay declared before status_.
CalculatorProgram::CalculatorProgram(AppFolder folder, CalculatorSettings settings)
    : folder_(std::move(folder)), settings_(std::move(settings)), status_(folder_.settingsPath()) {
    startTimer_.setSingleShot(true);
    startTimer_.setInterval(kStartDelayMs);
    closeTimer_.setSingleShot(true);
    closeTimer_.setInterval(kCloseDelayMs);
    connect(&startTimer_, &QTimer::timeout, this, &CalculatorProgram::run);
    connect(&closeTimer_, &QTimer::timeout, this, &CalculatorProgram::finished);
}

void CalculatorProgram::run() {
    // Started by hand, or the main program is gone: nobody waits for a result.
    if (!HandOverCode::processLives(HandOverCode::processIdOf(settings_.selfSn))) {
        // Leaves before status_ is used, so this path writes nothing to the settings file.
        emit finished();
        return;
    }
    status_.clearFailure();

    QString basePath = WaveSource::basePathFor(folder_.root(), settings_.source);
    // Takes basePath by pointer and may change it, so the data file path is derived only after
    // this call.
    const QString lineCountPath = WaveSource::findLineCountFile(&basePath);
    // Without the line-count file the run still goes on; it then finds no data.
    if (lineCountPath.isEmpty()) status_.finished();

    WaveCalculation::Parameters parameters;
    parameters.basePath = basePath;
    parameters.csvPath = WaveSource::dataFilePath(basePath);
    parameters.lineCount = lineCountPath.isEmpty() ? 0 : WaveSource::readLineCount(lineCountPath);
    parameters.densityGcm3 = settings_.density;
    parameters.gravity = settings_.gravity;
    parameters.offsetKPa = settings_.offset;
    parameters.seaBedM = settings_.seaBed;
    parameters.intervalSetting = settings_.interval;
    // Only a value strictly between 0 and 1, such as 0.05, selects the minimum response rule; 0 or
    // 1 keeps the default rule and sets just its tail.
    if (settings_.spectralResponse > 0 && settings_.spectralResponse < 1)
        parameters.spectralRule =
            SpectralRule::minimumResponse(settings_.spectralResponse, settings_.spectralTail);
    else
        parameters.spectralRule.tail = settings_.spectralTail;
    parameters.logPath = folder_.file(QStringLiteral("runmessage.txt"));
    if (!settings_.barometricSeries.isEmpty()) {
        QString why;
        parameters.atmosphere = barometric_source::load(settings_.barometricSeries, &why);
        if (!parameters.atmosphere) { // reported like any failed check, before any file is written
            // The text must be written before the end mark, since the main program's progress
            // window closes on that mark.
            status_.failed(QStringLiteral("barometric series refused: %1").arg(why));
            status_.finished();
            closeTimer_.start();
            return;
        }
    }

    WaveCalculation calculation;
    const WaveCalculation::Outcome outcome = calculation.run(parameters, status_);
    status_.finished();
    if (outcome == WaveCalculation::Outcome::Failed)
        closeTimer_.start(); // the failure text is written; end shortly after
    else
        emit finished();
}

} // namespace pelago
