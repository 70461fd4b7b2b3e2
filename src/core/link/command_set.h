#pragma once

#include "register_map.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <array>

// Every command the program sends, as the exact bytes that go on the line (CRC included).
namespace pelago::command {

// Logger frames
QByteArray identify();
QByteArray wake();

QByteArray readParam(LoggerParam param);
QByteArray readRunControl();
QByteArray readWorkState();
QByteArray readMemorySize();
QByteArray readClock();
QByteArray readStartTime();
QByteArray readTiming();
QByteArray readWorkMode();
QByteArray readChannels();
QByteArray readInterval();
QByteArray readStopTime();
QByteArray readWorkCount();

// `values` gives the five value bytes; shorter is padded with 0, longer is cut.
QByteArray writeParam(LoggerParam param, const QByteArray& values);
// LoggerTime of `localTime` into the clock parameter.
QByteArray setClock(const QDateTime& localTime);
QByteArray stopRecording(); // run control 02
QByteArray startTask();     // run control 05

QByteArray readVar(FloatSlot slot);
QByteArray writeVar(FloatSlot slot, float value);

QByteArray readPageHeader(quint16 page);
// The text page's number is the high byte of the last usable page, then F8 or F9.
QByteArray readInfoBlock(InfoBlock block, int lastPage);
// subPage 0..7
QByteArray readSubPage(quint16 page, int subPage);
QByteArray readBlockFast(quint8 block);
// The frames that store `text` in a text page, two bytes per frame at offsets 0, 2, 4, …: the text
// is followed by FF FF, and frames continue while the offset does not pass that length, missing
// bytes sent as FF. The page's number is the high byte of `pageMask`, then F8 or F9.
QList<QByteArray> writeInfoBlockFrames(InfoBlock block, int pageMask, const QByteArray& text);

QByteArray readMaxPressure();
QByteArray readLive();
QByteArray setFastBaud();
QByteArray readLiveChannel(LiveChannel channel);
QByteArray writeCalOffset(CalOffset target, float value);
// Pressure reset, then (250 ms later, the caller's timing) temperature reset.
std::array<QByteArray, 2> resetCalOffset();

// Register frames
QByteArray readSerialNumber();
QByteArray readHardwareVersion();
QByteArray readFirmwareVersion();
QByteArray readWorkCounter();
QByteArray readSupply();
QByteArray readCondCoefficients();
QByteArray writeCondCoefficients(const std::array<float, 6>& coefficients);
// The logger's acknowledgement of writeCondCoefficients.
QByteArray condCoefficientsWritten();
QByteArray setClockRegisters(const QDateTime& localTime);
QByteArray formatMemory();
QByteArray lampOn();
QByteArray lampOff();

// Bluetooth adapter texts (no CRC)
QByteArray adapterName();
QByteArray adapterInquire();
QByteArray adapterConnect();
QByteArray adapterDisconnect();

// Firmware loader texts (no CRC)
QByteArray enterLoader();
QByteArray uploadSize(qint32 imageSize);
constexpr qsizetype kUploadBlockBytes = 256;
// The block of the image starting at `offset` (shorter at the end, empty past it).
QByteArray uploadBlock(const QByteArray& image, qsizetype offset);

} // namespace pelago::command
