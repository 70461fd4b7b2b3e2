#pragma once

#include "sim_random.h"

#include <QByteArray>
#include <QList>

namespace pelago::sim {

// Named faults of the line between logger and PC.
struct FaultOptions {
    bool echo = false;     // the command comes back in front of its reply (half-duplex cables, adapters)
    int splitBytes = 0;    // replies arrive in pieces of this many bytes; 0 = whole
    double damageRate = 0; // probability that a reply's last (CRC) byte is damaged
    double dropRate = 0;   // probability that a reply is lost
    quint64 seed = 1;
};

// Applies the faults to one exchange. Every call draws the same two numbers from the generator
// (drop, then damage) whatever the outcome, so a seed replays the same sequence of faults.
class FaultInjector {
  public:
    explicit FaultInjector(const FaultOptions& options = {});

    // The pieces the PC receives for `command` answered with `reply` (empty = no answer). An
    // unframed stream (`splittable` false) keeps its length: it is never cut into pieces.
    QList<QByteArray> apply(const QByteArray& command, const QByteArray& reply, bool splittable = true);

    const FaultOptions& options() const { return options_; }
    int dropped() const { return dropped_; }
    int damaged() const { return damaged_; }

  private:
    FaultOptions options_;
    SimRandom random_;
    int dropped_ = 0;
    int damaged_ = 0;
};

} // namespace pelago::sim
