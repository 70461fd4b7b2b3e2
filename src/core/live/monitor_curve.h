#pragma once

#include "shell/live_history.h"

#include <QList>
#include <QString>
#include <array>

namespace pelago {

// The series the monitor's curve can show, numbered as the curve choice lists them.
enum class CurveSeries { Temperature = 1, Pressure = 2, Conductivity = 3, InternalTemperature = 4 };

struct CurvePoint {
    int x = 0; // 0 is the oldest sample of the view, width - 1 the newest
    double value = 0;
    int slot = 0; // ring slot the sample comes from
};

struct CurveTimeLabel {
    int x = 0;
    QString text; // "hh:mm"
};

// What one redraw of the monitor's curve shows.
struct CurvePlan {
    static constexpr int kBands = 6;

    QList<CurvePoint> points; // oldest first; slots without a time stamp are left out
    double bottom = 0;
    double top = 0;
    std::array<double, kBands + 1> bandLimits{}; // bottom to top, rounded to 3 decimals
    QList<CurveTimeLabel> timeLabels;            // at every five-minute mark
    bool isEmpty() const { return points.isEmpty(); }
};

// The newest `width` samples of `series` that end `offset` samples before the ring's position,
// their vertical range and the labels of the axes.
CurvePlan planCurve(const LiveHistory& history, CurveSeries series, int width, int offset = 0);

// The value of `series` in a ring slot (conductivity is not kept in the ring: 0).
double seriesValue(const LiveHistory& history, CurveSeries series, int slot);

} // namespace pelago
