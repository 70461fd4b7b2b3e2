#pragma once

#include "shell/live_history.h"

#include <QDateTime>

namespace pelago {

// The rings of the last live readings: the persisted history's series and time slots, written at
// one shared position that wraps from the last slot back to the first.
class LiveRing {
  public:
    explicit LiveRing(LiveHistory& history) : history_(history) {}

    int position() const { return history_.position; }
    void setTemperature(double c) { history_.temperature[slot()] = c; }
    void setPressure(double kPa) { history_.pressure[slot()] = kPa; }
    void setThird(double value) { history_.third[slot()] = value; }
    // The time slot at the current position.
    void stamp(const QDateTime& time);
    void advance();
    // Every slot of the three series takes the given values; every time slot is emptied.
    void fill(double temperature, double pressure, double third);

    const LiveHistory& history() const { return history_; }

  private:
    int slot() const;

    LiveHistory& history_;
};

} // namespace pelago
