#pragma once

#include "common/barometric_series.h"
#include "derived_quantities.h"

#include <QtGlobal>

#include <cstddef>

namespace pelago {

// The water constants a record's derived quantities use: with an atmospheric series its pressure
// at the record's time (the logger's clock) takes the place of the constant pressure offset. The
// records come in time order, so the look-up remembers where it ended: give every thread its own.
class RecordWater {
  public:
    // The series must outlive this.
    explicit RecordWater(const WaterParameters& water, const BarometricSeries* atmosphere = nullptr)
        : water_(water), atmosphere_(atmosphere) {}

    // For a record of `timeSeconds` (seconds since 2000 on the logger's clock) with `hasPressure`:
    // without a pressure nothing depends on the atmosphere, so the series is not looked at.
    WaterParameters at(qint64 timeSeconds, bool hasPressure) const {
        WaterParameters water = water_;
        if (atmosphere_ && hasPressure)
            water.pressureOffsetKPa = -atmosphere_->at(double(timeSeconds), cursor_);
        return water;
    }

  private:
    WaterParameters water_;
    const BarometricSeries* atmosphere_;
    mutable std::size_t cursor_ = 0; // where the last look-up ended
};

} // namespace pelago
