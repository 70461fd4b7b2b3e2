#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Decoders of the logger's own replies (those that start with its address), one per kind of reply:
// from the bytes of a reply, as the line hands it on (echo dropped, CRC checked), to its values.
// Each checks the length the reply must have and reads nothing but its argument; what the values
// mean to the instrument state is applied elsewhere. The combined live reading is decoded by
// CombinedReading, the loader's texts by parseLoaderReply.
namespace pelago {

// Identity (FA 30): the sensor-configuration code tells which channels the logger carries.
struct Identity {
    quint8 sensorCode = 0;
};
std::optional<Identity> decodeIdentity(const QByteArray& reply);

// Channels parameter: which channels the task records.
struct RecordedChannels {
    bool pressure = false;
    bool conductivity = false;
    bool salinity = false;
    bool temperature = false;
};
std::optional<RecordedChannels> decodeChannels(const QByteArray& reply);

// Work-state parameter.
struct WorkState {
    bool circular = false; // the memory is used as a ring
    quint8 bits = 0;       // InstrumentState's recording and waiting bits
    quint16 pagePointer = 0;
};
std::optional<WorkState> decodeWorkState(const QByteArray& reply);

// Memory-size parameter: the page-count word without its top bit.
struct MemorySize {
    int pageMask = 0;
};
std::optional<MemorySize> decodeMemorySize(const QByteArray& reply);

// A moment on the logger's clock (seconds since 2000): the clock, the task's start or stop
// parameter (a stop of 0 means none).
struct LoggerMoment {
    qint32 seconds = 0;
};
std::optional<LoggerMoment> decodeMoment(const QByteArray& reply);

// Interval parameter: the record interval or the burst pause.
struct RecordInterval {
    quint32 seconds = 0;
};
std::optional<RecordInterval> decodeInterval(const QByteArray& reply);

// Timing parameter.
struct TaskTiming {
    quint16 eventInterval = 0;
    quint16 recordInterval = 0;
    quint8 averageCount = 0;
};
std::optional<TaskTiming> decodeTiming(const QByteArray& reply);

// Work-mode parameter: the mode code and the sample rate or event channel code.
struct WorkModeCodes {
    quint8 mode = 0;
    quint8 rateOrChannel = 0;
};
std::optional<WorkModeCodes> decodeWorkMode(const QByteArray& reply);

// Work-count parameter: samples since the count was reset.
struct WorkCount {
    qint32 samples = 0;
};
std::optional<WorkCount> decodeWorkCount(const QByteArray& reply);

// A float: a threshold slot (FA 1E) or a live channel (FA 49).
struct FloatReading {
    float value = 0.0f;
};
std::optional<FloatReading> decodeVar(const QByteArray& reply);
std::optional<FloatReading> decodeLiveValue(const QByteArray& reply);

// A text page (identifier or task name): its bytes up to the first FF.
struct InfoText {
    QString text;
};
std::optional<InfoText> decodeInfoText(const QByteArray& reply);

// The highest pressure since the task began and when it was seen.
struct MaxPressure {
    float kPa = 0.0f;
    qint32 atSeconds = 0;
};
std::optional<MaxPressure> decodeMaxPressure(const QByteArray& reply);

// A page's header, as the file-list scan reads it.
struct FileListHeader {
    static constexpr quint16 kFirstPageFlag = 0x8000;

    quint16 pageField = 0;    // the file's first page (in the memory's page mask), flag on top
    bool firstPage = false;   // this page begins a file
    quint32 startSeconds = 0; // the file's start on the logger's clock
    bool erased = false;      // the page holds no data
};
std::optional<FileListHeader> decodeFileListHeader(const QByteArray& reply);

} // namespace pelago
