#include "curve_hold.h"

#include <algorithm>

namespace pelago {

bool CurveHold::release(int x) {
    offset_ = std::clamp(offset_ + x - pressX_, 0, kMaxOffset);
    if (offset_ == 0) return false;
    holdTicks_ = kHoldTicks;
    return true;
}

bool CurveHold::tick() {
    if (holdTicks_ == 0) return true;
    if (--holdTicks_ > 0) return false;
    offset_ = 0; // the hold ran out: back to the live curve
    return true;
}

void CurveHold::letGo() {
    offset_ = 0;
    holdTicks_ = 0;
}

bool CurveHold::escape() {
    if (!isHeld()) return false;
    letGo();
    return true;
}

} // namespace pelago
