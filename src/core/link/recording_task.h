#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>

namespace pelago {

// The recording task behind the task page. Number fields are kept as the page's texts (the page
// filters them; the task write reads them with its own defaults). Whoever changes fields calls
// notifyChanged() once afterwards.
class RecordingTask : public QObject {
    Q_OBJECT
  public:
    static constexpr int kNoChoice = -1; // no work mode, event channel or sample rate chosen
    static constexpr int kModeCount = 8;
    static constexpr int kTaskNameMaxLength = 64;

    struct Channels {
        bool pressure = false;
        bool temperature = false;
        bool conductivity = false;
        bool salinity = false;
    };
    // Mode 1
    struct IntervalGroup {
        QString recordInterval = QStringLiteral("60");
    };
    // Mode 2
    struct AverageGroup {
        QString recordInterval = QStringLiteral("601");
        QString averageCount = QStringLiteral("10");
    };
    // Mode 3
    struct EventGroup {
        QString eventInterval;
        QString recordInterval;
        QString averageCount;
        int eventChannel = kNoChoice; // 0: pressure (kPa), 1: crystal temperature
        QString var1;
        QString var2;
    };
    // Modes 4 to 6
    struct ThresholdGroup {
        QString eventInterval;
        int eventChannel = kNoChoice;
        QString var1;
        QString averageCount;
        QString recordInterval;
    };
    // Mode 7
    struct ContinuousGroup {
        int sampleRate = kNoChoice; // 0..3: 2, 4, 8, 16 Hz
    };
    // Mode 8
    struct BurstGroup {
        int sampleRate = kNoChoice; // 0..3: 2, 4, 8, 16 Hz
        QString burstSeconds;
        QString pauseSeconds;
    };

    using QObject::QObject;

    // The byte the logger knows a work mode by, for the list index 0..7, and back (kNoChoice when
    // the code names no mode).
    static quint8 modeCode(int modeIndex) { return quint8(1u << modeIndex); }
    static int modeIndexForCode(quint8 code);

    QString taskName;
    bool startNow = false;
    QDate startDate;
    QTime startTime;
    bool stopEnabled = false;
    bool stopAvailable = false; // the stop box can be used: a logger has answered since connecting
    QDate stopDate;
    QTime stopTime;
    int workMode = kNoChoice; // list index 0..7 (mode 1..8)
    Channels channels;
    bool conductivityAvailable = true; // the connected logger carries these channels
    bool salinityAvailable = true;
    bool circularMemory = true;
    bool syncClock = true;
    IntervalGroup interval;
    AverageGroup average;
    EventGroup event;
    ThresholdGroup threshold;
    ContinuousGroup continuous;
    BurstGroup burst;

    void notifyChanged() { emit changed(); }
    void notifyWorkModeReadBack() { emit workModeReadBack(); }

  signals:
    void changed();
    // The work mode was read from the logger: the page re-applies its mode-change rules.
    void workModeReadBack();
};

} // namespace pelago
