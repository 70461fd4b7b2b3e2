#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace pelago {

// Atmospheric pressure over time, on the logger's clock (seconds since 2000-01-01 00:00:00), read
// from a barometer's file or a second logger kept in air. It takes the place of the constant
// atmosphere in the depth and the wave input, interpolated linearly to each record's time.
class BarometricSeries {
  public:
    // Between two readings further apart than this the series is taken to know nothing.
    static constexpr double kMaxGapSeconds = 2 * 3600;
    // Readings outside this range are no atmospheric pressure in kPa (hPa, or a logger under water).
    static constexpr double kMinKPa = 50.0;
    static constexpr double kMaxKPa = 120.0;

    BarometricSeries() = default;
    // `times` and `kPa` pair up; they are put in time order (equal times keep their order).
    BarometricSeries(std::vector<double> times, std::vector<double> kPa, QString source);

    // Lines of a time and kPa: the first field that reads as a time ("yyyy-MM-dd HH:mm:ss", "T" in
    // place of the blank, "/" in the date, seconds optional, a fraction of a second allowed) and the
    // field after it, so a data CSV of the program reads too. Fields are separated by ",", ";" or
    // tabs. Lines without a time before the first reading are headers; after it they are refused, as
    // are times with a zone (the series must be on the logger's clock) and pressures out of range.
    static std::optional<BarometricSeries> fromCsv(QByteArrayView text, const QString& source,
                                                   QString* error);

    bool isEmpty() const { return times_.empty(); }
    qsizetype size() const { return qsizetype(times_.size()); }
    const std::vector<double>& times() const { return times_; }
    const std::vector<double>& values() const { return values_; }
    // The file the series came from, as given (what a results file names as its barometric source).
    const QString& source() const { return source_; }

    // Empty when every time from `first` to `last` has readings at most kMaxGapSeconds apart around
    // it; otherwise the reason, naming the first span without readings (from–to).
    QString coverageProblem(double first, double last) const;

    // The pressure at `seconds` in kPa, linear between the readings around it (the first or last
    // reading outside them). `cursor` remembers where the last look-up ended, so that times in
    // order cost one or two comparisons each; any start value is correct.
    double at(double seconds, std::size_t& cursor) const {
        const std::size_t n = times_.size();
        if (n == 0) return 0.0;
        if (seconds <= times_.front()) return values_.front();
        if (seconds >= times_.back()) return values_.back();
        std::size_t i = cursor < n - 1 ? cursor : 0;
        if (!(times_[i] <= seconds && seconds < times_[i + 1])) {
            if (i + 2 < n && times_[i + 1] <= seconds && seconds < times_[i + 2])
                ++i;
            else
                i = locate(seconds);
        }
        cursor = i;
        const double t0 = times_[i], t1 = times_[i + 1];
        return values_[i] + (values_[i + 1] - values_[i]) * (seconds - t0) / (t1 - t0);
    }
    double at(double seconds) const {
        std::size_t cursor = 0;
        return at(seconds, cursor);
    }

  private:
    // The i with times_[i] <= seconds < times_[i + 1], for a time strictly inside the series.
    std::size_t locate(double seconds) const;

    std::vector<double> times_;
    std::vector<double> values_;
    QString source_;
};

} // namespace pelago
