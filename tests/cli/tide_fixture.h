#pragma once

// A synthetic tide-gauge recording: known constituents, a storm surge, waves and noise, written
// as a data CSV in the export's format ("k,yyyy-MM-dd hh:mm:ss,kPa,°C,,,depth").

#include "tide/tide_prediction.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>

#include <cmath>
#include <random>
#include <vector>

namespace tide_fixture {

using pelago::ConstituentFit;

constexpr double kMeanLevelM = 8.0;
// The recording clock runs 8 h ahead of UTC.
constexpr qint64 kUtcOffsetSeconds = 8 * 3600;
constexpr qint64 kStartClock = 768441600; // 2024-05-08 00:00:00
constexpr qint64 kDays = 30;
constexpr qint64 kSampleSeconds = 4;
// A surge of 0.35 m peaking on day 18, lasting about two days (18 h one standard deviation).
constexpr double kSurgePeakM = 0.35;
constexpr double kSurgeAtSeconds = kStartClock + 18 * 86400.0;
constexpr double kSurgeWidthSeconds = 18 * 3600.0;

inline QList<ConstituentFit> truth() {
    const QList<std::tuple<const char*, double, double>> rows{
        {"M2", 1.20, 110.0}, {"S2", 0.40, 150.0}, {"N2", 0.25, 95.0}, {"K1", 0.35, 200.0},
        {"O1", 0.25, 185.0}, {"Q1", 0.05, 170.0}, {"M4", 0.06, 30.0}, {"MS4", 0.03, 80.0}};
    QList<ConstituentFit> fits;
    for (const auto& [name, amplitude, phase] : rows) {
        ConstituentFit c;
        c.name = QString::fromLatin1(name);
        c.amplitudeM = amplitude;
        c.phaseDeg = phase;
        fits << c;
    }
    return fits;
}

inline double surgeAt(double clockSeconds) {
    const double x = (clockSeconds - kSurgeAtSeconds) / kSurgeWidthSeconds;
    return kSurgePeakM * std::exp(-0.5 * x * x);
}

// The tide of the true constituents at clock times.
inline std::vector<double> tideAt(const std::vector<double>& clockSeconds) {
    pelago::TidePrediction prediction;
    QString error;
    prediction.setConstituents(kMeanLevelM, truth(), &error);
    std::vector<double> utc;
    for (double t : clockSeconds)
        utc.push_back(t - double(kUtcOffsetSeconds));
    return prediction.levelsAt(utc);
}

inline QByteArray twoDigits(int v) {
    return QByteArray::number(v).rightJustified(2, '0');
}

// Writes the recording: a depth every 4 s with swell (0.4 m, 9.7 s) and white noise (3 cm).
inline bool writeRecording(const QString& csvPath) {
    std::vector<double> times;
    for (qint64 t = kStartClock; t < kStartClock + kDays * 86400; t += kSampleSeconds)
        times.push_back(double(t));
    const std::vector<double> tide = tideAt(times);
    std::mt19937 random(29);
    std::normal_distribution<double> noise(0.0, 0.03);
    QByteArray text = "序号,时间,压力(kPa),温度(C),,,深度(m)\r\n";
    text.reserve(qsizetype(times.size()) * 56);
    const QDate epoch(2000, 1, 1);
    for (size_t i = 0; i < times.size(); ++i) {
        const qint64 t = qint64(times[i]);
        const qint64 day = t / 86400, second = t % 86400;
        const double depth =
            tide[i] + surgeAt(times[i]) + 0.4 * std::sin(2 * M_PI * times[i] / 9.7) + noise(random);
        text += QByteArray::number(qint64(i + 1)) + ',' +
                epoch.addDays(day).toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + ' ' +
                twoDigits(int(second / 3600)) + ':' + twoDigits(int(second / 60 % 60)) + ':' +
                twoDigits(int(second % 60)) + ',' + QByteArray::number(100.0 + depth * 1.025 * 9.8, 'f', 5) +
                ",20.12500,,," + QByteArray::number(depth, 'f', 3) + "\r\n";
    }
    QFile file(csvPath);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace tide_fixture
