#pragma once

#include "third_value.h"

#include <QString>

namespace pelago {

struct AppSettings;

// Number texts of the live values: the temperature and pressure decimals of the system setup
// (1, 3, 4 or 5 as stored, anything else 2); conductivity and turbidity always with four.
struct LiveFormat {
    static constexpr int kFixedDecimals = 4;

    int temperatureDecimals = 2;
    int pressureDecimals = 2;

    static LiveFormat from(const AppSettings& settings);

    QString temperature(double c) const;
    QString pressure(double kPa) const;
    static QString fourDecimals(double value);
};

// The text line of the scrolling monitor: pressure, depth, temperature and third value in columns.
// The scrolling display's header over liveTextLine()'s four columns, the last named for `third`.
QString liveTextHeader(ThirdValue third);
QString liveTextLine(const QString& pressure, const QString& depth, const QString& temperature,
                     const QString& third);

} // namespace pelago
