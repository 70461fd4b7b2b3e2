/*
 * Runs the live display: each timer second may start a cycle on the session, and the replies come
 * back through the session's signals into applyChannel or applyCombined. Both fill the same
 * fields, monitor labels and ring. After separate channel requests, the end of the cycle composes
 * the text line and announces the reading; for a combined reading, applyCombined announces it.
 * Neither reply method looks at the display switch, so replies are applied with the display off
 * too.
 */
#include "live_readings.h"

#include "combined_reading.h"

#include "session/session.h"
#include "shell/app_settings.h"
#include "view/derived_quantities.h"

namespace pelago {

LiveReadings::LiveReadings(Session& session, const AppSettings& settings, LiveHistory& history,
                           QObject* parent)
    : QObject(parent), session_(session), settings_(settings), ring_(history),
      cycle_([this] { return thirdValue() == ThirdValue::InternalTemperature; }, this) {
    connect(&session, &Session::liveValueReceived, this, &LiveReadings::applyChannel);
    connect(&session, &Session::combinedLiveReceived, this, &LiveReadings::applyCombined);
    connect(&cycle_, &LiveCycle::channelsRead, this, [this] {
        composeTextLine();
        emit readingCompleted();
    });
    // The request has only just gone out here, so the line is composed from the values the fields
    // already hold.
    connect(&cycle_, &LiveCycle::combinedRequested, this, &LiveReadings::composeTextLine);
    connect(&session, &Session::automaticChanged, this, [this](bool on) {
        if (on) setDisplayOn(false);
    });
}

ThirdValue LiveReadings::thirdValue() const {
    return thirdValueFor(settings_.disThird);
}

LiveFormat LiveReadings::format() const {
    return LiveFormat::from(settings_);
}

bool LiveReadings::show() {
    // A lent line also refuses; the display and the high-speed button then stay as they are.
    if (!session_.connection().isConnected() || session_.isLineLent()) return false;
    setDisplayOn(true);
    session_.hideHighSpeedButton();
    return true;
}

void LiveReadings::stop() {
    setDisplayOn(false);
    session_.hideHighSpeedButton();
}

void LiveReadings::setDisplayOn(bool on) {
    if (displayOn_ == on) return;
    displayOn_ = on;
    emit displayChanged(on);
}

void LiveReadings::secondElapsed() {
    // A held port name shorter than two characters counts as no port. A second that fails a check
    // is skipped, not made up later.
    if (!displayOn_ || session_.connection().heldPort.size() < 2 || session_.isBusy() ||
        session_.isLineLent() || !gate_())
        return;
    cycle_.begin(session_.instrument().combinedReading());
    session_.run(cycle_);
}

// Depth from the pressure as the field shows it.
QString LiveReadings::depthOfPressureField() const {
    // Using the shown text keeps depth and displayed pressure consistent; an empty field converts
    // to 0.
    return depthText(fields_.pressure.toDouble(), WaterParameters::from(settings_));
}

void LiveReadings::applyChannel(LiveChannel channel, float value) {
    const LiveFormat f = format();
    switch (channel) {
    case LiveChannel::Pressure:
    case LiveChannel::PressureNoHistory: {
        const double kPa = double(value) * 100.0; // the logger counts in units of 100 kPa
        fields_.pressure = f.pressure(kPa);
        ring_.setPressure(kPa);
        // The cycle asks for no third channel when depth is shown, so the field is refreshed here.
        if (thirdValue() == ThirdValue::Depth) fields_.third = depthOfPressureField();
        monitor_.pressure = fields_.pressure;
        if (channel == LiveChannel::Pressure) {
            // The pressure opens a new reading: the next slot takes its time and other values.
            ring_.advance();
            readingTime_ = now_();
            ring_.stamp(readingTime_);
        }
        break;
    }
    case LiveChannel::Temperature:
        fields_.temperature = f.temperature(double(value));
        ring_.setTemperature(double(value));
        monitor_.temperature = fields_.temperature;
        break;
    case LiveChannel::Third:
        fields_.third = f.temperature(double(value));
        ring_.setThird(double(value));
        monitor_.internalTemperature = fields_.third;
        break;
    }
    emit fieldsChanged();
}

void LiveReadings::applyCombined(const QByteArray& reply) {
    const std::optional<CombinedReading> r =
        CombinedReading::decode(reply, session_.instrument().firmwareVersion());
    // A reply too short to decode changes nothing and emits nothing.
    if (!r) return;
    const LiveFormat f = format();
    fields_.pressure = f.pressure(r->pressureKPa);
    fields_.temperature = f.temperature(r->temperatureC);
    ring_.setPressure(r->pressureKPa);
    ring_.setTemperature(r->temperatureC);
    readingTime_ = now_();
    ring_.stamp(readingTime_);

    monitor_.conductivity = LiveFormat::fourDecimals(r->conductivityMsPerCm);
    // The ring takes the conductivity whichever third value the field shows.
    ring_.setThird(r->conductivityMsPerCm);
    fields_.turbidity = LiveFormat::fourDecimals(r->turbidity);

    switch (thirdValue()) {
    case ThirdValue::Depth:
        fields_.third = depthOfPressureField();
        break;
    case ThirdValue::InternalTemperature:
        fields_.third = f.temperature(r->internalTemperatureC);
        break;
    case ThirdValue::Conductivity:
        fields_.third = monitor_.conductivity;
        break;
    }
    monitor_.pressure = fields_.pressure;
    monitor_.temperature = fields_.temperature;
    monitor_.internalTemperature = fields_.third;
    // All values and the time share one slot here, so the position moves only after the last of
    // them is written.
    ring_.advance();
    emit fieldsChanged();
    emit readingCompleted();
}

void LiveReadings::composeTextLine() {
    textLine_ = liveTextLine(fields_.pressure, depthOfPressureField(), fields_.temperature, fields_.third);
    emit textLineComposed(textLine_);
}

} // namespace pelago
