#pragma once

#include <optional>

namespace pelago {

class ConnectRunner;

// One live pressure and temperature reading, asked for channel by channel.
struct LiveReading {
    double pressureKPa = 0;
    double temperatureC = 0;
};

// Asks the logger for its current pressure, then its temperature; empty when either stays unanswered.
std::optional<LiveReading> readLiveReading(ConnectRunner& service, int timeoutMs);

} // namespace pelago
