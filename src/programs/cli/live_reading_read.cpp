/*
 * Asks the logger for its pressure and then its temperature, one request at a time, and gives back
 * both values or nothing.
 */
#include "live_reading_read.h"

#include "connect_runner.h"

#include "service/live_value_request.h"
#include "service/setup_readings.h"

namespace pelago {

std::optional<LiveReading> readLiveReading(ConnectRunner& service, int timeoutMs) {
    Session& session = service.session();
    LiveValueRequest request;
    LiveReading reading;
    bool answered = true;
    for (const LiveChannel channel : {LiveChannel::Pressure, LiveChannel::Temperature}) {
        float value = 0;
        bool got = false;
        const auto take = QObject::connect(&session, &Session::liveValueReceived, &service,
                                           [&](LiveChannel answeredChannel, float v) {
                                               if (answeredChannel != channel) return;
                                               value = v;
                                               got = true;
                                           });
        // The wait is for a value of either channel; got adds that the asked channel answered, so
        // a value for the other one does not pass as this reading.
        answered = service.waitFor(&session, &Session::liveValueReceived, timeoutMs, [&] {
            request.begin(channel);
            session.run(request);
        }) && got;
        // The lambda refers to value and got of this round, so it has to be disconnected before
        // they go out of scope, also when no answer came.
        QObject::disconnect(take);
        session.quiet();
        if (!answered) return std::nullopt;
        if (channel == LiveChannel::Pressure)
            reading.pressureKPa = double(value) * SetupReadings::kKPaPerUnit;
        else
            reading.temperatureC = double(value);
    }
    return reading;
}

} // namespace pelago
