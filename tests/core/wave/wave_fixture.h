#pragma once

// Data CSV fixtures in the export format: a header line, then "k,yyyy-MM-dd hh:mm:ss,kPa,°C,,,depth"
// lines ended by CR LF, and the line-count file beside the data file.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <cmath>
#include <functional>
#include <vector>

namespace wave_fixture {

// One data line: whole seconds from the start of the recording and the pressure in kPa.
struct Sample {
    qint64 second;
    double kPa;
};

inline QDateTime recordingStart() {
    return QDateTime(QDate(2024, 5, 2), QTime(10, 3, 17), Qt::UTC);
}

inline QByteArray timeText(qint64 second) {
    return recordingStart().addSecs(second).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
}

inline QByteArray csvText(const std::vector<Sample>& samples) {
    QByteArray text = QStringLiteral("序号,时间,压力(kPa),温度(°C),,,深度(m)\r\n").toUtf8();
    text.reserve(qsizetype(samples.size()) * 60);
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        text += QByteArray::number(qint64(i + 1)) + ',' + timeText(s.second) + ',' +
                QByteArray::number(s.kPa, 'f', 3) + ",20.125,,," +
                QByteArray::number((s.kPa - 100) / 10, 'f', 3) + "\r\n";
    }
    return text;
}

// Writes <base>.CSV and <base>.cs_ (line count, header included).
inline bool writeDataFiles(const QString& base, const std::vector<Sample>& samples) {
    QFile csv(base + QStringLiteral(".CSV"));
    QFile count(base + QStringLiteral(".cs_"));
    if (!csv.open(QIODevice::WriteOnly) || !count.open(QIODevice::WriteOnly)) return false;
    csv.write(csvText(samples));
    count.write(QByteArray::number(qint64(samples.size() + 1)) + "\r\n");
    return true;
}

// A realistic sea at the sensor: tide plus a few swell and wind-sea components, in kPa (gauge
// pressure plus the atmosphere of 100 kPa).
inline double seaPressureKPa(double t) {
    const double depth = 8.0 + 0.4 * std::sin(2 * M_PI * t / 44700.0);
    const double waves =
        0.35 * std::sin(2 * M_PI * t / 9.3 + 0.4) + 0.2 * std::sin(2 * M_PI * t / 6.1 + 1.9) +
        0.08 * std::sin(2 * M_PI * t / 3.7 + 0.7) + 0.03 * std::sin(2 * M_PI * t / 2.3 + 2.2);
    return 100.0 + 1.025 * 9.8 * (depth + waves);
}

// `count` lines at `rate` per second; the first second holds only `firstSecondLines` of them
// (a recording that did not start on a whole second).
inline std::vector<Sample> continuous(int rate, qint64 count, int firstSecondLines,
                                      const std::function<double(double)>& kPa = seaPressureKPa) {
    std::vector<Sample> samples;
    samples.reserve(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        const qint64 slot = i + (rate - firstSecondLines);
        samples.push_back({slot / rate, kPa(double(slot) / rate)});
    }
    return samples;
}

// Bursts of `burstLines` at `rate` per second, one every `periodS` seconds; the recording starts
// with only the last `firstBurstLines` of a burst.
inline std::vector<Sample> bursts(int rate, qint64 burstLines, qint64 periodS, qint64 firstBurstLines,
                                  int burstCount) {
    std::vector<Sample> samples;
    const auto add = [&](qint64 burstStartS, qint64 from) {
        for (qint64 i = from; i < burstLines; ++i) {
            const double t = burstStartS + double(i) / rate;
            samples.push_back({burstStartS + i / rate, seaPressureKPa(t)});
        }
    };
    add(0, burstLines - firstBurstLines);
    for (int b = 1; b <= burstCount; ++b)
        add(b * periodS, 0);
    return samples;
}

} // namespace wave_fixture
