#include "live_ring.h"

#include <algorithm>

namespace pelago {

// A position read from an old or damaged state file still lands in the ring.
int LiveRing::slot() const {
    const int p = history_.position;
    return p >= 0 && p < LiveHistory::kCapacity ? p : 0;
}

void LiveRing::stamp(const QDateTime& time) {
    history_.stamps[slot()] = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void LiveRing::advance() {
    history_.position = (slot() + 1) % LiveHistory::kCapacity;
}

void LiveRing::fill(double temperature, double pressure, double third) {
    std::fill(history_.temperature.begin(), history_.temperature.end(), temperature);
    std::fill(history_.pressure.begin(), history_.pressure.end(), pressure);
    std::fill(history_.third.begin(), history_.third.end(), third);
    std::fill(history_.stamps.begin(), history_.stamps.end(), QString());
}

} // namespace pelago
