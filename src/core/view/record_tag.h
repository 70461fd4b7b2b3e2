#pragma once

#include <QtGlobal>

// The tag byte of a recorded word: the channel code in the high nibble; in the first word of a
// record the low nibble holds the seconds since the previous record.
namespace pelago::record_tag {

constexpr quint8 kPressureFloat = 0x10;       // single × 100, kPa
constexpr quint8 kConductivity = 0x20;        // u24 / 100,000, mS/cm
constexpr quint8 kTurbidity = 0x30;           // single, NTU
constexpr quint8 kTemperatureFloat = 0x40;    // single, °C
constexpr quint8 kTemperaturePositive = 0x50; // u24 / 100,000, °C
constexpr quint8 kTemperatureNegative = 0x60; // −u24 / 100,000, °C
constexpr quint8 kPressureInteger = 0x70;     // u24 / 1,000, kPa
constexpr quint8 kInternal = 0x80;            // single
constexpr quint8 kTimeJump = 0xF0;            // u24 seconds added to the running time
constexpr quint8 kEmpty = 0xFF;               // an unused word

constexpr quint8 channelOf(quint8 tag) {
    return tag & 0xF0;
}
constexpr int secondsOf(quint8 tag) {
    return tag & 0x0F;
}

// Whether a tag's channel is in the decoding table (0x10..0x8F).
constexpr bool isKnownChannel(quint8 tag) {
    return tag >= 0x10 && tag <= 0x8F;
}
// Tags the logger never writes for a value (0x01..0x0F, 0x90..0xEF): they repeat the previous value.
constexpr bool repeatsPrevious(quint8 tag) {
    return (tag >= 0x01 && tag <= 0x0F) || (tag >= 0x90 && tag <= 0xEF);
}

// Calls `visit.template operator()<Channel>()` with the channel of `tag` as a compile-time constant
// when that channel is in the decoding table; false for other tags. Code for each channel is then
// chosen once per word, with no further tests on the tag.
template <typename Visit> bool visitTableChannel(quint8 tag, Visit&& visit) {
    switch (channelOf(tag)) {
    case kPressureFloat:
        visit.template operator()<kPressureFloat>();
        return true;
    case kConductivity:
        visit.template operator()<kConductivity>();
        return true;
    case kTurbidity:
        visit.template operator()<kTurbidity>();
        return true;
    case kTemperatureFloat:
        visit.template operator()<kTemperatureFloat>();
        return true;
    case kTemperaturePositive:
        visit.template operator()<kTemperaturePositive>();
        return true;
    case kTemperatureNegative:
        visit.template operator()<kTemperatureNegative>();
        return true;
    case kPressureInteger:
        visit.template operator()<kPressureInteger>();
        return true;
    case kInternal:
        visit.template operator()<kInternal>();
        return true;
    default:
        return false;
    }
}

// Decimals of the value text of a channel ("0.00000", "0.0000" or "0.000").
constexpr int decimalsOf(quint8 tag) {
    switch (channelOf(tag)) {
    case kConductivity:
        return 4;
    case kPressureInteger:
    case kInternal:
        return 3;
    default:
        return 5;
    }
}

} // namespace pelago::record_tag
