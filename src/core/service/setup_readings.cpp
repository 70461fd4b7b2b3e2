/*
 * Keeps the latest pressure and temperature as display texts, filled from the session's live
 * values and emptied when the view is cleared or the connection is lost.
 */
#include "setup_readings.h"

#include "session/session.h"
#include "shell/app_settings.h"

namespace pelago {

SetupReadings::SetupReadings(Session& session, const AppSettings& settings, QObject* parent)
    : QObject(parent), session_(session), settings_(settings) {
    connect(&session_, &Session::liveValueReceived, this, [this](LiveChannel channel, float value) {
        // Both pressure channels feed the same text: a value of 1.0132 with two decimals shows as
        // "101.32". Other channels return before the signal, leaving the readings untouched.
        if (channel == LiveChannel::Pressure || channel == LiveChannel::PressureNoHistory)
            pressure_ = QString::number(value * kKPaPerUnit, 'f', settings_.shownPressureDecimals());
        else if (channel == LiveChannel::Temperature)
            temperature_ = QString::number(value, 'f', settings_.shownTemperatureDecimals());
        else
            return;
        emit readingsChanged();
    });
    connect(&session_, &Session::instrumentViewCleared, this, &SetupReadings::forget);
    connect(&session_, &Session::connectionLost, this, &SetupReadings::forget);
}

void SetupReadings::forget() {
    pressure_.clear();
    temperature_.clear();
    emit readingsChanged();
}

void SetupReadings::requestNext() {
    const LiveChannel channel = nextIsPressure_ ? LiveChannel::Pressure : LiveChannel::Temperature;
    // The turn passes on before the checks below, so a skipped second uses it up: if pressure
    // could not be asked, temperature is next.
    nextIsPressure_ = !nextIsPressure_;
    // Without a port, or while the last request is still out, this second asks nothing.
    if (!session_.isPortOpen() || session_.isRunning(request_)) return;
    request_.begin(channel);
    session_.run(request_);
}

} // namespace pelago
