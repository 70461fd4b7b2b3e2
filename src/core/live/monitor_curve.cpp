#include "monitor_curve.h"

#include <algorithm>
#include <cmath>

namespace pelago {

namespace {

// A slot takes part once a reading has stamped it.
bool stamped(const LiveHistory& history, int slot) {
    return history.stamps[slot].size() > 2;
}

// Five-minute marks: the stamp's minutes end in 0 or 5 at second 00.
bool atFiveMinuteMark(const QString& stamp) {
    const QStringView tail = QStringView(stamp).mid(15, 4);
    return tail == u"0:00" || tail == u"5:00";
}

double round3(double value) {
    return std::round(value * 1000.0) / 1000.0;
}

// The range of the samples, widened a little so a flat line does not sit on the frame: by one
// thousandth of the values for temperatures, three for pressure (never below 0); conductivity from 0
// to 2 above its maximum.
void setRange(CurvePlan& plan, CurveSeries series, double minimum, double maximum) {
    switch (series) {
    case CurveSeries::Conductivity:
        plan.bottom = 0;
        plan.top = maximum + 2;
        break;
    case CurveSeries::Pressure:
        plan.bottom = std::max(0.0, minimum - std::abs(minimum) * 0.003);
        plan.top = maximum + std::abs(maximum) * 0.003;
        break;
    default:
        plan.bottom = minimum - std::abs(minimum) * 0.001;
        plan.top = maximum + std::abs(maximum) * 0.001;
        break;
    }
    if (plan.top <= plan.bottom) { // all samples 0: a unit range around them
        plan.bottom -= 0.5;
        plan.top += 0.5;
        if (series == CurveSeries::Pressure && plan.bottom < 0) plan.bottom = 0;
    }
    for (int band = 0; band <= CurvePlan::kBands; ++band)
        plan.bandLimits[band] = round3(plan.bottom + (plan.top - plan.bottom) * band / CurvePlan::kBands);
}

} // namespace

double seriesValue(const LiveHistory& history, CurveSeries series, int slot) {
    switch (series) {
    case CurveSeries::Temperature:
        return history.temperature[slot];
    case CurveSeries::Pressure:
        return history.pressure[slot];
    case CurveSeries::InternalTemperature:
        return history.third[slot];
    case CurveSeries::Conductivity:
        break;
    }
    return 0;
}

CurvePlan planCurve(const LiveHistory& history, CurveSeries series, int width, int offset) {
    CurvePlan plan;
    width = std::clamp(width, 0, LiveHistory::kCapacity);
    const int newest = history.position - std::clamp(offset, 0, LiveHistory::kCapacity - 1);
    double minimum = 0, maximum = 0;
    for (int x = 0; x < width; ++x) {
        const int slot = ((newest - (width - 1 - x)) % LiveHistory::kCapacity + LiveHistory::kCapacity) %
                         LiveHistory::kCapacity;
        if (!stamped(history, slot)) continue;
        const double value = seriesValue(history, series, slot);
        if (plan.points.isEmpty()) minimum = maximum = value;
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
        plan.points.append({x, value, slot});
        const QString& stamp = history.stamps[slot];
        if (atFiveMinuteMark(stamp)) plan.timeLabels.append({x, stamp.mid(11, 5)});
    }
    if (!plan.points.isEmpty()) setRange(plan, series, minimum, maximum);
    return plan;
}

} // namespace pelago
