#pragma once

namespace pelago {

// Holding a past stretch of the monitor's curve. Dragging the curve to the right by n pixels shows
// the stretch ending n samples earlier and holds it for ten redraw ticks; the right button or
// Escape lets go at once.
class CurveHold {
  public:
    static constexpr int kMaxOffset = 99999;
    static constexpr int kHoldTicks = 10;

    void press(int x) { pressX_ = x; }
    // Ends a drag; true when a past stretch is now held (the caller redraws at once).
    bool release(int x);
    // One redraw tick of the live curve; true when the live curve is drawn on this tick.
    bool tick();
    void letGo();
    // Escape: lets go of a held view (true), or tells the caller to close the window (false).
    bool escape();

    bool isHeld() const { return holdTicks_ > 0; }
    int offset() const { return offset_; }

  private:
    int pressX_ = 0;
    int offset_ = 0;
    int holdTicks_ = 0;
};

} // namespace pelago
