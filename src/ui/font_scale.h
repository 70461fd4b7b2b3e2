#pragma once

namespace pelago {

// Font size for a screen scale given in percent (horizontal pixels per inch / 0.96): small fonts on
// strongly scaled screens, where the system already enlarges everything.
constexpr int fontSizeForScale(double scalePercent) {
    if (scalePercent > 139) return 10;
    if (scalePercent > 120 && scalePercent < 139) return 11;
    return 12;
}

} // namespace pelago
