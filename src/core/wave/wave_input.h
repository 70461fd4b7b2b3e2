#pragma once

#include "common/barometric_series.h"
#include "common/line_index.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace pelago {

// The input side of the wave calculation: reads a data CSV, checks it, finds the sampling rate and
// the recording mode (continuous or bursts) and yields the analysis windows, each N consecutive data
// lines spanning 512 seconds, with their pressure series.
//
// Lines are read through a LineIndex; the decisions that the calculator has always taken from its
// first page of 999,999 data lines (the line count n of the mode test) keep that limit.
class WaveInput {
  public:
    enum class Mode { Continuous, Burst };

    static constexpr qint64 kPageLines = 1000000;
    static constexpr qint64 kMaxFirstPageLines = 999999;
    static constexpr qint64 kPauseSearchLines = 691300;
    static constexpr qint64 kBoundarySearchLines = 100001;
    static constexpr int kRateSearchLines = 50;
    static constexpr int kWindowSeconds = 512;
    static constexpr double kPressureFallbackKPa = 110.0;

    // Opens the data file. False when it cannot be opened or read (every line is then empty).
    bool open(const QString& csvPath);

    // n: the data lines of the first page (at most 999,999); −1 for an empty file, 0 when unreadable.
    qint64 firstPageLines() const { return firstPageLines_; }
    // Line 1 begins "1," and line 2 begins "2,".
    bool hasFirstLines() const;

    // The sampling rate from the first three changes of the time stamp. Empty on success, else the
    // failure text. Also fails when the first page holds fewer than N data lines.
    QString detectRate();
    int samplesPerSecond() const { return samplesPerSecond_; }
    int windowLength() const { return samplesPerSecond_ * kWindowSeconds; }
    double sampleInterval() const { return 1.0 / samplesPerSecond_; }

    // Continuous when the first page holds (about) every sample of its time span.
    Mode decideMode();
    Mode mode() const { return mode_; }
    // "连续采集模式." or, before the bursts are measured, "间歇采集模式.".
    QString modeText() const;

    // Burst mode: measures the second burst and the pause before it. Empty on success, else the
    // failure text.
    QString findBursts();
    qint64 burstLength() const { return burstLength_; }
    qint64 firstBurstStart() const { return firstBurstStart_; }
    qint64 pauseSeconds() const { return pauseSeconds_; }
    // "间歇采集模式,工作 <L div F> S, 休息 <P> S."
    QString burstText() const;

    // The line before the first line from i on (within 100,001 lines) whose time stamp marks the
    // interval of setting 1..7 (others mean 60 min); −1 when there is none.
    qint64 nextBoundary(qint64 i, int intervalSetting) const;

    // Window starts. Continuous: line 1, then each window ending on the boundary found from F lines
    // past the previous window's end; `nextContinuousStart` gives ≤ 0 at the end.
    qint64 nextContinuousStart(qint64 start, int intervalSetting) const;
    std::vector<qint64> continuousWindows(int intervalSetting) const;
    // Burst mode: the windows of every whole burst that ends within `lineCount` lines (header included)
    // and within the file.
    std::vector<qint64> burstWindows(int intervalSetting, qint64 lineCount) const;

    // p[0..N−1] in Pa for the window starting at `start`: (kPa + offset)·1000, the text held as a
    // 32-bit real first; a text that does not convert counts as 110 kPa.
    void fillPressure(qint64 start, double offsetKPa, double* p) const;
    // The same with the atmosphere of `atmosphere` at each line's time subtracted in place of a
    // constant offset (a line whose time does not convert takes the atmosphere of the line before).
    void fillPressure(qint64 start, const BarometricSeries& atmosphere, double* p) const;

    // The time of line i as seconds since 2000-01-01 00:00:00; false when it does not convert.
    bool secondsOf(qint64 i, double* seconds) const;
    // The last line with a time stamp that converts; 0 when there is none.
    qint64 lastTimedLine() const;

    QByteArrayView line(qint64 i) const;
    QByteArrayView timeOf(qint64 i) const;
    QByteArrayView pressureTextOf(qint64 i) const;

  private:
    static double heldKPa(QByteArrayView text);

    LineIndex lines_;
    qint64 firstPageLines_ = 0;
    int samplesPerSecond_ = 0;
    Mode mode_ = Mode::Continuous;
    qint64 burstLength_ = 0;
    qint64 firstBurstStart_ = 0;
    qint64 pauseSeconds_ = 0;
};

} // namespace pelago
