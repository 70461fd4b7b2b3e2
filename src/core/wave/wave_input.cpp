#include "wave_input.h"

#include "wave_text.h"

#include <array>
#include <string_view>

namespace pelago {

namespace {

const QString kFormatError1 = QStringLiteral("数据格式错误(1).");
const QString kFormatError2 = QStringLiteral("数据格式错误(2).");
const QString kFormatError3 = QStringLiteral("数据格式错误(3).");
const QString kFormatError4 = QStringLiteral("数据格式错误(4).");
// Number 1 covers a time running backwards before the first pause as well as a burst shorter than
// one window; number 2 is a time running backwards after that pause.
const QString kConditionError1 = QStringLiteral("数据至少需要满足计算的条件(1).");
const QString kConditionError2 = QStringLiteral("数据至少需要满足计算的条件(2).");

// A pause between bursts is a step of more than this many seconds.
constexpr qint64 kPauseSeconds = 2;
// Windows inside a long burst end at least this many seconds apart.
constexpr int kBurstWindowGapSeconds = 90;

// Where the interval mark sits in the 19-character time stamp (1-based position) and its texts.
struct BoundaryPattern {
    int position;
    int length;
    std::array<std::string_view, 5> texts;
    // Only the first `count` entries of `texts` are filled; the rest stay empty.
    int count;
};

// The marks sit at second 01, not 00, because nextBoundary returns the line before the match,
// which is normally the last sample of second 00. Position 16 is the last digit of the minutes, so
// "0:01" and "5:01" together mark every five minutes.
const BoundaryPattern& boundaryPattern(int intervalSetting) {
    static const BoundaryPattern k1{18, 2, {"01"}, 1};
    static const BoundaryPattern k2{16, 4, {"0:01", "2:01", "4:01", "6:01", "8:01"}, 5};
    static const BoundaryPattern k5{16, 4, {"0:01", "5:01"}, 2};
    static const BoundaryPattern k10{16, 4, {"0:01"}, 1};
    static const BoundaryPattern k20{15, 5, {"00:01", "20:01", "40:01"}, 3};
    static const BoundaryPattern k30{15, 5, {"00:01", "30:01"}, 2};
    static const BoundaryPattern k60{15, 5, {"00:01"}, 1};
    switch (intervalSetting) {
    case 1:
        return k1;
    case 2:
        return k2;
    case 3:
        return k5;
    case 4:
        return k10;
    case 5:
        return k20;
    case 6:
        return k30;
    default:
        return k60;
    }
}

bool matchesBoundary(QByteArrayView time, const BoundaryPattern& pattern) {
    // Each pattern reaches up to character 19, so a shorter or empty time stamp is turned away
    // here before the view below could run past its end.
    if (time.size() < pattern.position - 1 + pattern.length) return false;
    const std::string_view part(time.data() + pattern.position - 1, size_t(pattern.length));
    for (int i = 0; i < pattern.count; ++i)
        if (part == pattern.texts[size_t(i)]) return true;
    return false;
}

} // namespace

bool WaveInput::open(const QString& csvPath) {
    const bool opened = lines_.open(csvPath);
    if (!opened) {
        firstPageLines_ = 0;
        return false;
    }
    // The position of the last line loaded into the first page: line 0 is the header.
    firstPageLines_ = std::min(lines_.lineCount() - 1, kMaxFirstPageLines);
    return true;
}

QByteArrayView WaveInput::line(qint64 i) const {
    return lines_.line(i, wave_text::kLineLength);
}
QByteArrayView WaveInput::timeOf(qint64 i) const {
    return wave_text::timeField(line(i));
}
QByteArrayView WaveInput::pressureTextOf(qint64 i) const {
    return wave_text::pressureField(line(i));
}

bool WaveInput::hasFirstLines() const {
    return line(1).startsWith("1,") && line(2).startsWith("2,");
}

QString WaveInput::detectRate() {
    samplesPerSecond_ = 0;
    // The first line among first..first+count−1 whose time differs from that of line `from`.
    const auto firstChange = [this](qint64 from, qint64 first, qint64 count) -> qint64 {
        const QByteArrayView reference = timeOf(from);
        for (qint64 i = first; i < first + count; ++i)
            if (timeOf(i) != reference) return i;
        return -1;
    };
    const qint64 a = firstChange(1, 2, kRateSearchLines - 1);
    if (a < 0) return kFormatError1;
    const qint64 b = firstChange(a, a + 1, kRateSearchLines);
    if (b < 0) return kFormatError2;
    const qint64 c = firstChange(b, b + 1, kRateSearchLines);
    if (c < 0 || c - b != b - a) return kFormatError3;
    const qint64 rate = b - a;
    if (rate != 2 && rate != 4 && rate != 8 && rate != 16) return kFormatError4;
    // Must be set before the next test, since windowLength() is computed from it: at 4 samples per
    // second the first page needs 2048 lines.
    samplesPerSecond_ = int(rate);
    if (firstPageLines_ < windowLength()) return kFormatError4;
    return {};
}

WaveInput::Mode WaveInput::decideMode() {
    const qint64 n = firstPageLines_;
    const qint64 span = wave_text::secondsBetween(timeOf(2), timeOf(n - 2));
    // Compares the lines present with those the time span calls for, with a second of slack. At 4
    // per second, 4000 unbroken lines span about 999 s, and 998 × 4 = 3992 is met; with pauses
    // stretching the span to 2000 s, 7996 is not.
    mode_ = n >= (span - 1) * samplesPerSecond_ ? Mode::Continuous : Mode::Burst;
    return mode_;
}

QString WaveInput::modeText() const {
    return mode_ == Mode::Continuous ? QStringLiteral("连续采集模式.") : QStringLiteral("间歇采集模式.");
}

QString WaveInput::findBursts() {
    qint64 pauseEnd = 1; // A': first line after the first pause
    for (qint64 j = 0; j < kPauseSearchLines; ++j) {
        const qint64 r = wave_text::secondsBetween(timeOf(1 + j), timeOf(2 + j));
        if (r < 0) return kConditionError1;
        if (r > kPauseSeconds) {
            pauseEnd = j + 2;
            break;
        }
    }
    qint64 nextPauseEnd = 1; // B': first line after the second pause
    for (qint64 j = 0; j < kPauseSearchLines; ++j) {
        const qint64 r = wave_text::secondsBetween(timeOf(pauseEnd + j), timeOf(pauseEnd + j + 1));
        if (r < 0) return kConditionError2;
        if (r > kPauseSeconds) {
            nextPauseEnd = pauseEnd + j + 1;
            break;
        }
    }
    burstLength_ = nextPauseEnd - pauseEnd;
    // A first stretch shorter than a burst was cut by the start of the recording: skip it.
    firstBurstStart_ = pauseEnd - 1 < burstLength_ ? pauseEnd : 1;
    // Also catches a missing pause, which leaves a length of 0 or less. It has to come before the
    // next statement, which would otherwise read the header as line pauseEnd − 1.
    if (burstLength_ < windowLength()) return kConditionError1;
    pauseSeconds_ = wave_text::secondsBetween(timeOf(pauseEnd - 1), timeOf(pauseEnd)) - 1;
    return {};
}

QString WaveInput::burstText() const {
    return QStringLiteral("间歇采集模式,工作 %1 S, 休息 %2 S.")
        .arg(burstLength_ / samplesPerSecond_)
        .arg(pauseSeconds_);
}

// The search length covers an hour of steady sampling even at 16 per second, which is 57600 lines.
qint64 WaveInput::nextBoundary(qint64 i, int intervalSetting) const {
    const BoundaryPattern& pattern = boundaryPattern(intervalSetting);
    for (qint64 j = 0; j < kBoundarySearchLines; ++j)
        if (matchesBoundary(timeOf(i + j), pattern)) return i + j - 1;
    return -1;
}

// The new window ends on the boundary and reaches back, so it may overlap the previous one when
// boundaries are close. Each start lies at least one second of samples past the last, which keeps
// continuousWindows moving forward; a boundary of −1 makes the result negative and ends its loop.
qint64 WaveInput::nextContinuousStart(qint64 start, int intervalSetting) const {
    const qint64 end = nextBoundary(start + windowLength() + samplesPerSecond_, intervalSetting);
    return end - windowLength() + 1;
}

std::vector<qint64> WaveInput::continuousWindows(int intervalSetting) const {
    std::vector<qint64> starts;
    for (qint64 s = 1; s > 0; s = nextContinuousStart(s, intervalSetting))
        starts.push_back(s);
    return starts;
}

std::vector<qint64> WaveInput::burstWindows(int intervalSetting, qint64 lineCount) const {
    std::vector<qint64> starts;
    const qint64 n = windowLength();
    const qint64 length = burstLength_;
    if (length <= 0) return starts;
    // The count comes from the line-count file, which may be stale or damaged: windows past the
    // file's own lines would be made of missing samples (and a huge count would never end).
    const qint64 lastLine = std::min(lineCount, lines_.lineCount());
    for (qint64 burst = firstBurstStart_; burst + length <= lastLine; burst += length) {
        if (double(length) >= 1.2 * double(n)) {
            qint64 u = nextBoundary(burst + n - 1, intervalSetting);
            while (u > 0 && u < burst + length) {
                starts.push_back(u - n + 1);
                // With one-minute marks the 90-second step passes over the next mark, so windows
                // end two minutes apart.
                u = nextBoundary(u + qint64(kBurstWindowGapSeconds) * samplesPerSecond_, intervalSetting);
            }
        } else {
            starts.push_back(burst + length - n);
        }
    }
    return starts;
}

double WaveInput::heldKPa(QByteArrayView text) {
    double kpa = 0;
    if (!wave_text::parseReal(text, &kpa)) kpa = kPressureFallbackKPa;
    return double(float(kpa)); // the recorded value is a 32-bit real
}

void WaveInput::fillPressure(qint64 start, double offsetKPa, double* p) const {
    const int n = windowLength();
    // The offset is added, so an atmosphere to be removed comes in negative: 121.3 kPa with −101.3
    // gives about 20000 Pa.
    for (int i = 0; i < n; ++i)
        p[i] = (heldKPa(pressureTextOf(start + i)) + offsetKPa) * 1000.0;
}

void WaveInput::fillPressure(qint64 start, const BarometricSeries& atmosphere, double* p) const {
    const int n = windowLength();
    std::size_t cursor = 0;
    // Several lines share a time stamp: the atmosphere is looked up once per stamp.
    QByteArrayView lastTime;
    // Until a time stamp converts, the first value of the series stands in, or 0 for an empty
    // series.
    double offsetKPa = atmosphere.isEmpty() ? 0.0 : -atmosphere.values().front();
    bool offsetSet = false;
    for (int i = 0; i < n; ++i) {
        const QByteArrayView time = timeOf(start + i);
        // While no stamp has converted, each line is tried, even one that repeats the stamp before
        // it.
        if (!offsetSet || time != lastTime) {
            double seconds = 0;
            if (secondsOf(start + i, &seconds)) {
                offsetKPa = -atmosphere.at(seconds, cursor);
                offsetSet = true;
            }
            lastTime = time;
        }
        p[i] = (heldKPa(pressureTextOf(start + i)) + offsetKPa) * 1000.0;
    }
}

bool WaveInput::secondsOf(qint64 i, double* seconds) const {
    static const qint64 epoch2000 = [] {
        qint64 s = 0;
        wave_text::parseTimeStamp("2000-01-01 00:00:00", &s);
        return s;
    }();
    const QByteArrayView time = timeOf(i);
    qint64 s = 0;
    if (time.size() < 5 || !wave_text::parseTimeStamp(time, &s)) return false;
    *seconds = double(s - epoch2000);
    return true;
}

qint64 WaveInput::lastTimedLine() const {
    double seconds = 0;
    // Walks back from the end so that unusable last lines are passed over, and stops before the
    // header, which leaves 0 free to mean none.
    for (qint64 i = lines_.lineCount() - 1; i > 0; --i)
        if (secondsOf(i, &seconds)) return i;
    return 0;
}

} // namespace pelago
