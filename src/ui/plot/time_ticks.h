#pragma once

#include <QString>

#include <vector>

namespace pelago {

// Where the time axis of a chart gets its marks: a step from seconds to years chosen for the span
// and the room, marks on whole multiples of it, each labelled with the time of day and, where the
// day changes (and on the first mark), the date.
struct TimeTick {
    double seconds;
    QString label;     // the time of day, or the date for steps of days
    QString dateLabel; // the date where it is worth showing, else empty
};

class TimeTicks {
  public:
    // Marks in [from, to] (seconds as record times count them), at most about `maxTicks`.
    static std::vector<TimeTick> ticks(double from, double to, int maxTicks);
    // The step chosen for that span and room, in seconds.
    static double stepFor(double span, int maxTicks);
    // A record time as the cursor readout shows it: "yyyy-MM-dd hh:mm:ss".
    static QString timeText(double seconds);
};

} // namespace pelago
