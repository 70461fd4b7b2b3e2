#pragma once

#include <QtGlobal>

namespace pelago::sim {

// Small seedable generator (splitmix64). Written out here rather than taken from <random> so that a
// seed gives the same fault sequence with every standard library.
class SimRandom {
  public:
    explicit SimRandom(quint64 seed = 1) : state_(seed) {}

    quint64 next() {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }

  private:
    quint64 state_;
};

} // namespace pelago::sim
