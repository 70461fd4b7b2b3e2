/*
 * Builds the number texts of the live values and the header and lines of the scrolling monitor. A
 * LiveFormat copies its decimals from the settings when it is made, so a changed setting shows
 * only in one made afterwards.
 */
#include "live_format.h"

#include "shell/app_settings.h"
#include "view/number_text.h"

namespace pelago {

LiveFormat LiveFormat::from(const AppSettings& settings) {
    return {settings.shownTemperatureDecimals(), settings.shownPressureDecimals()};
}

QString LiveFormat::temperature(double c) const {
    return number_text::fixedText(c, temperatureDecimals);
}

QString LiveFormat::pressure(double kPa) const {
    return number_text::fixedText(kPa, pressureDecimals);
}

QString LiveFormat::fourDecimals(double value) {
    return number_text::fixedText(value, kFixedDecimals);
}

QString liveTextHeader(ThirdValue third) {
    return QStringLiteral("  PRES            Depth                 TEMP                ") +
           QString::fromUtf8(thirdValueNames(third).column);
}

// The gaps have a fixed width and don't shrink for longer numbers, so a longer pressure text
// pushes the columns after it to the right.
QString liveTextLine(const QString& pressure, const QString& depth, const QString& temperature,
                     const QString& third) {
    // The blanks line the values up under the window's header (liveTextHeader()).
    return u' ' + pressure + QString(11, u' ') + depth + QString(18, u' ') + temperature + QString(15, u' ') +
           third;
}

} // namespace pelago
