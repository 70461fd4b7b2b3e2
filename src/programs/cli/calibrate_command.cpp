/*
 * Shifts or resets the logger's offsets over a serial session, then prints the live reading that
 * follows. The option checks and the frame planning come first, so bad values are reported before
 * settings are read or a session is opened. The frames then go out through the session, and the
 * same service fetches the reading. The command table at the end ties this sequence to its name
 * and options.
 */
#include "calibrate_command.h"

#include "cli_context.h"
#include "cli_output.h"
#include "cli_result.h"
#include "connect_runner.h"
#include "live_reading_read.h"
#include "service_session.h"

#include "service/offset_calibration.h"
#include "session/frame_sequence.h"

namespace pelago {

namespace {

using namespace cli;

int calibrate(const CliOptions& options) {
    const QString pressure = options.value(QStringLiteral("pressure"));
    const QString temperature = options.value(QStringLiteral("temperature"));
    const bool reset = options.isSet(QStringLiteral("reset"));
    // An option that was not given reads as an empty string, so these tests see only values with
    // text in them. "--reset --pressure 101.3" is refused rather than one of the two being
    // dropped.
    if (reset && (!pressure.isEmpty() || !temperature.isEmpty()))
        return usageError(options, QStringLiteral("--reset takes no values"));
    TimedFrames frames;
    if (reset) {
        frames = offset_calibration::resetFrames();
    } else {
        const offset_calibration::Plan plan = offset_calibration::planChange(pressure, temperature, true);
        if (plan.check == offset_calibration::Check::BadNumber) {
            const bool isPressure = plan.badValue == offset_calibration::Value::Pressure;
            return usageError(
                options, QStringLiteral("--%1 %2: not a finite number the logger's offset holds (a single-"
                                        "precision float%3)")
                             .arg(isPressure ? QStringLiteral("pressure") : QStringLiteral("temperature"),
                                  isPressure ? pressure : temperature,
                                  isPressure ? QStringLiteral(", sent in units of 100 kPa") : QString()));
        }
        // BadNumber has returned above, so whatever is left besides Ready gets the general hint,
        // and frames are taken only from a plan that is Ready.
        if (plan.check != offset_calibration::Check::Ready)
            return usageError(options, QStringLiteral("give --pressure KPA, --temperature C or --reset"));
        frames = plan.frames;
    }

    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);
    ConnectRunner service(context.profile(), context.settings(), context.texts(),
                          context.folder().settingsPath());
    if (const int status = openServiceSession(service, options); status != kExitOk) return status;

    // The logger does not answer calibration frames: they are sent, and the next reading shows them.
    FrameSequence sending;
    // The callback calls begin() first, so that run() gets a sequence that already has its frames.
    // The locals sending and frames are captured by reference and have to live until the wait
    // ends.
    service.waitFor(&sending, &FrameSequence::finished, options.timeoutMs(), [&] {
        sending.begin(frames);
        service.session().run(sending);
    });
    note(reset ? QStringLiteral("offsets reset") : QStringLiteral("offsets sent"));

    const auto reading = readLiveReading(service, options.timeoutMs());
    // The calibration step is already over, so kExitFailed here does not mean that the offsets are
    // unchanged.
    if (!reading) {
        note(QStringLiteral("the logger did not answer the live reading after the calibration"));
        return kExitFailed;
    }
    const AppSettings& s = context.settings();
    // The reading is rounded once, to text, and the JSON numbers are parsed back from that text,
    // so both outputs show the same digits: with 2 decimals 101.3267 becomes "101.33" and then
    // 101.33.
    const QString pressureText = QString::number(reading->pressureKPa, 'f', s.shownPressureDecimals());
    const QString temperatureText = QString::number(reading->temperatureC, 'f', s.shownTemperatureDecimals());
    writeResult(options,
                {{QStringLiteral("pressure"), pressureText.toDouble()},
                 {QStringLiteral("temperature"), temperatureText.toDouble()}},
                QStringLiteral("pressure_kPa: %1\ntemperature_C: %2\n").arg(pressureText, temperatureText));
    return kExitOk;
}

const CliCommand kCalibrate{
    QStringLiteral("calibrate"),
    QStringLiteral("--pressure KPA | --temperature C | --reset"),
    QStringLiteral("Set the logger's shown pressure and/or temperature, or reset both offsets."),
    QStringLiteral(
        "The logger shifts its offsets so that its current reading shows the value given "
        "(pressure in kPa, temperature in °C; the temperature frame follows the pressure frame "
        "after 250 ms), or goes back to its factory calibration with --reset. Then prints the next "
        "live reading (with --json one object with pressure and temperature)."),
    {{QStringLiteral("pressure"), QStringLiteral("The pressure the logger should show now, in kPa."),
      QStringLiteral("KPA")},
     {QStringLiteral("temperature"), QStringLiteral("The temperature the logger should show now, in °C."),
      QStringLiteral("C")},
     {QStringLiteral("reset"), QStringLiteral("Reset the pressure and temperature offsets.")}},
    0,
    0,
    calibrate};

} // namespace

const CliCommand& calibrateCommand() {
    return kCalibrate;
}

} // namespace pelago
