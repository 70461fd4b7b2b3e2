#pragma once

#include <QString>

namespace pelago::firmware {

constexpr auto kImageExtension = ".obt";

// The image's name on the update server for a logger with serial number `serial` and sensor
// configuration code `sensorConfig`.
QString serverFileName(const QString& serial, int sensorConfig);
// base + "/media/KV520/Firmware/" + name; empty when no base address is configured.
QString serverUrl(const QString& baseUrl, const QString& fileName);
// "<serial>.obt", the serial number made a safe plain name; `second` gives "<serial>a.obt", the
// name a download takes when the first exists already.
QString imageFileName(const QString& serial, bool second = false);

} // namespace pelago::firmware
