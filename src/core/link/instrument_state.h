#pragma once

#include <QObject>
#include <QString>

namespace pelago {

// The connected logger's identity and state as the replies report it; every page reads it. The
// texts are the download page's instrument fields as they are shown.
class InstrumentState : public QObject {
    Q_OBJECT
  public:
    enum class WorkState { Unknown, Stopped, Waiting, Recording };
    enum class BatteryLevel { Unknown, Low, Half, Full };

    static constexpr int kLargeMemoryMask = 0x7FFF;
    static constexpr quint8 kRecordingBit = 0x40;
    static constexpr quint8 kWaitingBit = 0x20;

    using QObject::QObject;

    // Empties the shown fields (SN, model, versions, memory, circular use, maximum pressure, work
    // count, clock): a new connection starts from a blank view.
    void clearView();
    // The logger is gone: the work state shows `notConnectedText` and the clock stops.
    void markDisconnected(const QString& notConnectedText);

    // Identity
    int sensorConfig() const { return sensorConfig_; }
    QString modelText() const { return modelText_; }
    QString serialText() const { return serialText_; }
    QString hardwareVersion() const { return hardwareVersion_; }
    QString firmwareVersion() const { return firmwareVersion_; }
    void setSensorConfig(int value);
    void setModelText(const QString& text);
    void setSerialText(const QString& text);
    void setHardwareVersion(const QString& text);
    void setFirmwareVersion(const QString& text);

    // Memory geometry
    int pageMask() const { return pageMask_; }
    int lastPage() const { return lastPage_; }
    QString memoryText() const { return memoryText_; }
    bool memoryFault() const { return memoryKnown_ && pageMask_ < 1; } // shown in red
    void setMemory(int pageMask, int lastPage, const QString& text);

    // Work state
    bool circularUse() const { return circularUse_; }
    QString circularText() const { return circularText_; }
    quint8 workStateBits() const { return workStateBits_; }
    WorkState workState() const;
    QString workStateText() const { return workStateText_; } // the status line's work-state field
    int pagePointer() const { return pagePointer_; }
    void setCircularUse(bool on, const QString& text);
    void setWorkState(quint8 bits, const QString& text);
    void setPagePointer(int page);

    // Clock: the logger's time and the PC's time when it was read, both LoggerTime seconds.
    qint64 loggerClock() const { return loggerClock_; }
    qint64 pcClockAtRead() const { return pcClockAtRead_; }
    QString clockText() const { return clockText_; }
    void setLoggerClock(qint64 loggerClock, qint64 pcClockAtRead);
    void setClockText(const QString& text);

    QString maxPressureText() const { return maxPressureText_; }
    void setMaxPressureText(const QString& text);

    quint32 workCount() const { return workCount_; }
    QString workCountText() const { return workCountText_; }
    void setWorkCount(quint32 count);

    int batteryPercent() const { return batteryPercent_; } // -1 before the first reading
    BatteryLevel batteryLevel() const;
    void setBatteryPercent(int percent);

    QString identifierText() const { return identifierText_; }
    void setIdentifierText(const QString& text);

    bool combinedReading() const { return combinedReading_; }
    void setCombinedReading(bool on);

  signals:
    void identityChanged();
    void memoryChanged();
    void workStateChanged();
    void clockChanged();
    void maxPressureChanged();
    void workCountChanged();
    void batteryChanged();
    void identifierChanged();
    void combinedReadingChanged();

  private:
    int sensorConfig_ = 0;
    QString modelText_;
    QString serialText_;
    QString hardwareVersion_;
    QString firmwareVersion_;
    int pageMask_ = 0;
    int lastPage_ = 0;
    bool memoryKnown_ = false;
    QString memoryText_;
    bool circularUse_ = false;
    QString circularText_;
    quint8 workStateBits_ = 0;
    bool workStateKnown_ = false;
    QString workStateText_;
    int pagePointer_ = 0;
    qint64 loggerClock_ = 0;
    qint64 pcClockAtRead_ = 0;
    QString clockText_;
    QString maxPressureText_;
    quint32 workCount_ = 0;
    QString workCountText_;
    int batteryPercent_ = -1;
    QString identifierText_;
    bool combinedReading_ = false;
};

} // namespace pelago
