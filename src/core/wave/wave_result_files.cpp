/*
 * Reads the comma-separated results files back into parallel vectors for charts. One row reader
 * passes on the lines that begin with a window number, so headers and blank lines drop out by
 * themselves. The timeline is loaded first, because the surface file is cut into windows by
 * position and needs the timeline's window count and order. Both loaders fill a local object and
 * move it out only on success, so a failed load leaves the caller's object as it was.
 */
#include "wave_result_files.h"

#include "common/civil_days.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace pelago {

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// "yyyy-mm-dd hh:mm:ss" as seconds since 1970-01-01 (the clock's own time); NaN when it is not one.
double timeSeconds(const QByteArray& text) {
    const QByteArray t = text.trimmed();
    // The length is tested first, so the fixed positions below it are always in range.
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return kNone;
    bool ok[6];
    const int y = t.mid(0, 4).toInt(&ok[0]), m = t.mid(5, 2).toInt(&ok[1]), d = t.mid(8, 2).toInt(&ok[2]);
    const int hh = t.mid(11, 2).toInt(&ok[3]), mm = t.mid(14, 2).toInt(&ok[4]),
              ss = t.mid(17, 2).toInt(&ok[5]);
    for (bool b : ok)
        if (!b) return kNone;
    const double days = double(daysFromCivil(y, m, d));
    // For example, 1970-01-02 01:00:05 gives 1 · 86400 + 3600 + 5 = 90005.
    return days * 86400 + hh * 3600 + mm * 60 + ss;
}

double number(const QList<QByteArray>& fields, int i) {
    bool ok = false;
    // value() yields an empty field past the end of a short line, which fails to convert and
    // becomes NaN.
    const double v = fields.value(i).trimmed().toDouble(&ok);
    return ok ? v : kNone;
}

// The lines of a results file whose first field is a window number, split at commas.
bool readRows(const QString& path, const std::function<void(int, const QList<QByteArray>&)>& row) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const QList<QByteArray> fields = line.split(',');
        bool ok = false;
        const int window = fields.value(0).trimmed().toInt(&ok);
        if (ok) row(window, fields);
    }
    // True means only that the file opened; a caller that needs rows must check for them itself.
    return true;
}

} // namespace

int WaveTimeline::indexOf(int window) const {
    // With a repeated window number the first position is returned.
    for (size_t i = 0; i < windows.size(); ++i)
        if (windows[i] == window) return int(i);
    return -1;
}

bool WaveTimeline::load(const QString& basePath, WaveTimeline* timeline, QString* error) {
    WaveTimeline t;
    const QString wavePath = basePath + QStringLiteral("_wave.csv");
    const bool read = readRows(wavePath, [&](int window, const QList<QByteArray>& f) {
        // Every row pushes to all six vectors, even when a field is unreadable, so one index
        // serves them all.
        t.windows.push_back(window);
        t.endSeconds.push_back(timeSeconds(f.value(1)));
        t.h13M.push_back(number(f, 2));
        t.t13S.push_back(number(f, 3));
        t.hmaxM.push_back(number(f, 7));
        t.tideM.push_back(number(f, 11));
    });
    if (!read || t.windows.empty()) {
        *error = read ? QStringLiteral("%1 holds no window").arg(wavePath)
                      : QStringLiteral("cannot read %1").arg(wavePath);
        return false;
    }
    const QString spectralPath = basePath + QStringLiteral("_spectral.csv");
    if (QFileInfo::exists(spectralPath)) {
        // Filled before reading, so windows without a spectral line stay NaN and the vectors keep
        // the timeline's length.
        t.hm0M.assign(t.windows.size(), kNone);
        t.tpS.assign(t.windows.size(), kNone);
        t.cutOffHz.assign(t.windows.size(), kNone);
        // The result is not checked: if the file does not open, the columns stay NaN and the load
        // still succeeds.
        readRows(spectralPath, [&](int window, const QList<QByteArray>& f) {
            const int i = t.indexOf(window);
            if (i < 0) return;
            t.hm0M[size_t(i)] = number(f, 2);
            t.tpS[size_t(i)] = number(f, 3);
            t.cutOffHz[size_t(i)] = number(f, 7);
        });
    }
    *timeline = std::move(t);
    return true;
}

bool WaveWindowDetail::load(const QString& basePath, const WaveTimeline& timeline, int window,
                            WaveWindowDetail* detail, QString* error) {
    WaveWindowDetail d;
    d.window = window;
    const int index = timeline.indexOf(window);
    if (index < 0) {
        *error = QStringLiteral("no window %1").arg(window);
        return false;
    }
    // The comparison is false for NaN too, which leaves the cut-off at 0, unknown.
    if (timeline.hasSpectral() && timeline.cutOffHz[size_t(index)] > 0)
        d.cutOffHz = timeline.cutOffHz[size_t(index)];

    // The surface: the windows are of one length, one after the other in the file.
    const QString seaPath = basePath + QStringLiteral("_sea.csv");
    QFile sea(seaPath);
    if (!sea.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(seaPath);
        return false;
    }
    qint64 lines = 0;
    // Line ends are counted in blocks of 1 MiB, so the whole file is never held in memory.
    while (!sea.atEnd()) {
        const QByteArray block = sea.read(1 << 20);
        lines += block.count('\n');
    }
    const qint64 samples = lines - 1; // the header
    // With a header and 2 windows of 1024 samples there are 2049 line ends, so 2048 samples and a
    // length of 1024; index 1 then starts at sample 1024.
    const qint64 length = timeline.windows.empty() ? 0 : samples / qint64(timeline.windows.size());
    sea.seek(0);
    sea.readLine();
    const qint64 first = qint64(index) * length;
    // Lines may differ in length, so the window's start is reached by reading past the earlier
    // ones.
    for (qint64 i = 0; i < first && !sea.atEnd(); ++i)
        sea.readLine();
    std::vector<double> seconds;
    for (qint64 i = 0; i < length && !sea.atEnd(); ++i) {
        const QList<QByteArray> f = sea.readLine().split(',');
        seconds.push_back(timeSeconds(f.value(0)));
        d.surfaceM.push_back(number(f, 1));
    }
    // Times carry whole seconds: the samples of one second are spread evenly across it.
    if (!seconds.empty() && !std::isnan(seconds.front()) && !std::isnan(seconds.back())) {
        // The last stamp's second counts in full: stamps 10, 10, 11, 11 give a span of 2 and times
        // 10, 10.5, 11, 11.5.
        const double span = seconds.back() + 1 - seconds.front();
        for (size_t i = 0; i < seconds.size(); ++i)
            d.surfaceSeconds.push_back(seconds.front() + span * double(i) / double(seconds.size()));
    } else {
        // Without a readable first and last stamp, the sample's index stands in for its time.
        for (size_t i = 0; i < seconds.size(); ++i)
            d.surfaceSeconds.push_back(double(i));
    }

    const QString spectrumPath = basePath + QStringLiteral("_spectrum.csv");
    if (QFileInfo::exists(spectrumPath))
        readRows(spectrumPath, [&](int w, const QList<QByteArray>& f) {
            if (w != window) return;
            d.frequencyHz.push_back(number(f, 1));
            d.densityM2Hz.push_back(number(f, 2));
        });
    *detail = std::move(d);
    return true;
}

} // namespace pelago
