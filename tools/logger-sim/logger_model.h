#pragma once

#include "flash_memory.h"
#include "logger_options.h"
#include "memory_builder.h"
#include "recorded_file.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>

namespace pelago::sim {

// The logger's state: identity, task parameters, clock, registers, the two text pages, live
// readings and the flash memory with its recorded files. Pure state and rules; the responders turn
// commands into calls here and the results into reply bytes.
class LoggerModel {
  public:
    // Parameter numbers of ReadParam / WriteParam.
    enum Param : quint8 {
        RunControl = 0x00,
        WorkState = 0x01,
        MemorySize = 0x02,
        Clock = 0x03,
        StartTime = 0x04,
        Timing = 0x06,
        WorkMode = 0x07,
        Channels = 0x08,
        Interval = 0x09,
        StopTime = 0x0A,
        WorkCount = 0x0C,
    };
    static constexpr quint8 kRunStop = 0x02;
    static constexpr quint8 kRunStart = 0x05;
    static constexpr quint8 kStateRecording = 0x40;
    static constexpr quint8 kStateWaiting = 0x20;
    static constexpr quint8 kIdentifierPage = 0xF8;
    static constexpr quint8 kNotePage = 0xF9;
    static constexpr int kInfoPageBytes = 256;
    static constexpr int kInfoTextBytes = 64;
    static constexpr int kBaseBaud = 9600;
    static constexpr int kFastBaud = 115200;
    static constexpr int kBlockBaud = 691200;

    explicit LoggerModel(const LoggerOptions& options = {}, const MemoryPlan& plan = {});

    const LoggerOptions& options() const { return options_; }
    quint8 sensorCode() const { return options_.sensorCode; }
    quint32 serialNumber() const { return options_.serialNumber; }
    QString hardwareVersionText() const;
    QString firmwareVersionText() const;
    // A new firmware was loaded.
    void setFirmwareVersion(const std::array<quint8, 4>& version) { options_.firmwareVersion = version; }

    // Memory geometry as the logger reports it.
    int pageMask() const { return options_.pageMask; }
    int lastPage() const;
    FlashMemory& memory() { return memory_; }
    const FlashMemory& memory() const { return memory_; }
    const QList<BuiltFile>& files() const { return files_; }
    int subPageBytes() const;
    // Erases the memory; the logger is then busy (answers nothing) for formatBusyMs.
    void formatMemory();
    bool isBusy() const;

    // Clock: the PC's wall clock plus the offset, in seconds since 2000-01-01.
    qint64 pcNowSeconds() const;
    qint64 loggerNowSeconds() const { return pcNowSeconds() + clockOffset_; }
    qint64 clockOffsetSeconds() const { return clockOffset_; }
    void setLoggerClock(qint64 seconds) { clockOffset_ = seconds - pcNowSeconds(); }

    // The five value bytes of a parameter; an unknown number reads as five zero bytes.
    QByteArray readParam(quint8 number) const;
    // False for a value of the wrong length; read-only parameters accept and ignore the write.
    bool writeParam(quint8 number, const QByteArray& value);
    bool isRunning() const { return running_; }
    bool circularUse() const { return circular_; }
    // Stopped, waiting for the start moment, or recording until the stop moment (if any).
    quint8 workStateBits() const;

    // Var1 (slot 0x60) and Var2 (0x61).
    float var(quint8 slot) const { return slot == 0x61 ? var2_ : var1_; }
    void setVar(quint8 slot, float value) { (slot == 0x61 ? var2_ : var1_) = value; }

    // The identifier (0xF8) and note (0xF9) pages: texts followed by FF FF.
    QByteArray infoPage(quint8 page) const { return page == kIdentifierPage ? identifierPage_ : notePage_; }
    void writeInfoPage(quint8 page, int offset, const QByteArray& bytes);
    static QByteArray infoText(const QByteArray& page);

    quint32 workCounter() const { return options_.workCounter; }
    std::array<float, 6> condCoefficients() const { return condCoefficients_; }
    void setCondCoefficients(const std::array<float, 6>& c) { condCoefficients_ = c; }

    float maxPressureKPa() const { return maxPressureKPa_; }
    qint64 maxPressureTime() const { return maxPressureTime_; }

    // Live readings at the logger's current second.
    double livePressureKPa() const;
    double liveTemperatureC() const;
    double liveConductivity() const;
    double liveInternalTemperatureC() const;
    double liveTurbidity() const;
    // Calibration: make the live value read as `shown` (WriteCalOffset), or forget the offset.
    void setPressureDisplayValue(double shownKPa) {
        pressureCalKPa_ = shownKPa - (livePressureKPa() - pressureCalKPa_);
    }
    void setTemperatureDisplayValue(double shownC) {
        temperatureCalC_ = shownC - (liveTemperatureC() - temperatureCalC_);
    }
    void resetPressureOffset() { pressureCalKPa_ = 0; }
    void resetTemperatureOffset() { temperatureCalC_ = 0; }
    // What the calibration adds to the live readings.
    double pressureOffsetKPa() const { return pressureCalKPa_; }
    double temperatureOffsetC() const { return temperatureCalC_; }

    int baudRate() const { return baud_; }
    void setBaudRate(int baud) { baud_ = baud; }

    bool lampOn() const { return lampOn_; }
    void setLamp(bool on) { lampOn_ = on; }

  private:
    QDateTime pcNow() const;

    LoggerOptions options_;
    FlashMemory memory_;
    QList<BuiltFile> files_;
    qint64 clockOffset_;
    std::array<QByteArray, 16> params_;
    bool running_ = true;
    bool circular_ = true;
    float var1_ = 0.0f;
    float var2_ = 0.0f;
    QByteArray identifierPage_;
    QByteArray notePage_;
    std::array<float, 6> condCoefficients_{-500.0f, 0, 0, 0, 0, 0};
    float maxPressureKPa_ = 0.0f;
    qint64 maxPressureTime_ = 0;
    double pressureCalKPa_ = 0;
    double temperatureCalC_ = 0;
    int baud_ = kBaseBaud;
    QDateTime busyUntil_;
    bool lampOn_ = false;
};

} // namespace pelago::sim
