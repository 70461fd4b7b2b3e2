/*
 * Holds the state of one virtual logger and the rules for changing it. The constructor has a
 * MemoryBuilder fill the flash memory, then derives the task parameters from the files it wrote.
 * Most parameters are plain five-byte values in params_, while work state, memory size and clock
 * are computed on each read. Time is kept as an offset to the PC clock, so the work state and the
 * live readings follow from the current second without any timer.
 */
#include "logger_model.h"

#include "sea_signal.h"

#include "common/logger_time.h"

namespace pelago::sim {

namespace {
constexpr int kValueBytes = 5;
constexpr int kLastPageWhenMaskZero = 8183;
constexpr int kReservedTopPages = 8;

// Puts the high byte first and an optional extra byte last: 1288 (0x0508) becomes 00 00 05 08 00.
// u32At() reverses it and ignores the fifth byte.
QByteArray u32Value(quint32 v, quint8 fifth = 0) {
    QByteArray out(kValueBytes, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    out[4] = static_cast<char>(fifth);
    return out;
}

quint32 u32At(const QByteArray& b) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<quint8>(b[i]);
    return v;
}

// Cuts the text to 64 bytes and leaves the rest of the page at FF, which infoText() uses as the
// end mark. The replaced and inserted lengths must be equal, or the page would no longer be 256
// bytes long.
QByteArray textPage(const QByteArray& text) {
    QByteArray page(LoggerModel::kInfoPageBytes, '\xFF');
    page.replace(0, std::min<int>(text.size(), LoggerModel::kInfoTextBytes),
                 text.left(LoggerModel::kInfoTextBytes));
    return page;
}

QByteArray bytes(std::initializer_list<quint8> list) {
    QByteArray out;
    for (quint8 b : list)
        out.append(static_cast<char>(b));
    return out;
}

// Hardware with major version 2 loses its top 8 pages: a mask of 8191 gives last page 8183.
int lastPageFor(const LoggerOptions& o) {
    if (o.pageMask == 0) return kLastPageWhenMaskZero;
    return o.hardwareVersion[0] == 2 ? o.pageMask - kReservedTopPages : o.pageMask;
}

// Small deterministic jitter per second so live values never sit perfectly still.
double jitter(qint64 second, int channel) {
    // A pure function of second and channel, so repeated reads within one second agree; unsigned
    // overflow simply wraps.
    quint64 z = quint64(second) * 0x9E3779B97F4A7C15ull + quint64(channel) * 0xBF58476D1CE4E5B9ull;
    z ^= z >> 31;
    z *= 0x94D049BB133111EBull;
    z ^= z >> 29;
    // The remainder 0 to 2000 maps to -1.0 to 1.0 in steps of 0.001; 1500 gives 0.5.
    return (double(z % 2001) - 1000.0) / 1000.0;
}
} // namespace

LoggerModel::LoggerModel(const LoggerOptions& options, const MemoryPlan& plan)
    : options_(options), memory_(options.pageMask, lastPageFor(options)),
      clockOffset_(options.clockOffsetSeconds), identifierPage_(textPage(options.identifierText)),
      notePage_(textPage(options.noteText)) {
    // The maximum pressure is valid only after build(), which collects it while writing the
    // records.
    MemoryBuilder builder(memory_);
    files_ = builder.build(plan);
    maxPressureKPa_ = static_cast<float>(builder.maxPressureKPa());
    maxPressureTime_ = builder.maxPressureTime();

    // The task behind the newest file: mode 8, 2 Hz, bursts of 512 s with 1288 s pauses,
    // pressure and temperature, started with the wave record, no stop time.
    const qint64 start = files_.isEmpty() ? loggerNowSeconds() : files_.last().startTime;
    // workStateBits() decodes StartTime and StopTime without a size check, so both must be filled
    // here. Slots left empty read as zeros.
    params_[RunControl] = bytes({kRunStart, 0, 0, 0, 0});
    params_[StartTime] = u32Value(static_cast<quint32>(start));
    params_[Timing] = bytes({0x02, 0x00, 0x02, 0x58, 60}); // 512 s, 600 s, 60
    params_[WorkMode] = bytes({0x00, 0x80, 0x01, 0x00, 0x00});
    params_[Channels] = bytes({0x00, 0x12, 0x00, 0x12, 0x5B});
    params_[Interval] = u32Value(1288);
    params_[StopTime] = u32Value(0);
    params_[WorkCount] = u32Value(static_cast<quint32>(builder.recordsWritten()));
}

QString LoggerModel::hardwareVersionText() const {
    const auto& v = options_.hardwareVersion;
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

QString LoggerModel::firmwareVersionText() const {
    const auto& v = options_.firmwareVersion;
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

int LoggerModel::lastPage() const {
    return memory_.lastPage();
}

// The large page of 8,448 bytes gives 1,056 bytes for 8 sub-pages and 2,112 for 4.
int LoggerModel::subPageBytes() const {
    // A small memory is read in 1,024-byte pieces whatever the page split; a large page is shared out evenly.
    return memory_.isLarge() ? memory_.pageBytes() / std::max(1, options_.subPagesPerPage) : 1024;
}

void LoggerModel::formatMemory() {
    memory_.eraseAll();
    files_.clear();
    params_[WorkCount] = u32Value(0);
    // Measured on the PC clock, so setting the logger's clock neither shortens nor extends the
    // busy time.
    busyUntil_ = pcNow().addMSecs(options_.formatBusyMs);
}

bool LoggerModel::isBusy() const {
    // The moment is invalid until the first format, which counts as not busy.
    return busyUntil_.isValid() && pcNow() < busyUntil_;
}

QDateTime LoggerModel::pcNow() const {
    // Calling an empty std::function would throw, hence the test.
    return options_.pcClock ? options_.pcClock() : QDateTime::currentDateTime();
}

qint64 LoggerModel::pcNowSeconds() const {
    return secondsSince2000(pcNow());
}

// With start 1000 and stop 2000 the task waits up to 999, records from 1000 to 1999 and reports 0
// from 2000 on. running_ is not changed by this, so writing a later stop time makes it record
// again.
quint8 LoggerModel::workStateBits() const {
    if (!running_) return 0;
    const qint64 now = loggerNowSeconds();
    if (u32At(params_[StartTime]) > now) return kStateWaiting;
    // A task with a stop moment (zero: none) ends by itself once it has passed.
    const quint32 stop = u32At(params_[StopTime]);
    return stop != 0 && stop <= now ? 0 : kStateRecording;
}

QByteArray LoggerModel::readParam(quint8 number) const {
    switch (number) {
    case WorkState: {
        const auto pointer = static_cast<quint16>(memory_.pagePointer());
        // Circular flag, state bits, a zero and the page pointer, high byte first: page 291 ends
        // the value with 01 23.
        return bytes(
            {quint8(circular_ ? 1 : 0), workStateBits(), 0, quint8(pointer >> 8), quint8(pointer & 0xFF)});
    }
    case MemorySize: {
        const auto mask = static_cast<quint16>(options_.pageMask);
        return bytes({0, 0, quint8(mask >> 8), quint8(mask & 0xFF), 0});
    }
    case Clock:
        return u32Value(static_cast<quint32>(loggerNowSeconds()));
    default:
        // Covers numbers beyond the 16 slots as well as slots that were never written, whose
        // arrays are still empty.
        if (number < params_.size() && params_[number].size() == kValueBytes) return params_[number];
        return QByteArray(kValueBytes, '\0');
    }
}

bool LoggerModel::writeParam(quint8 number, const QByteArray& value) {
    // The code below reads value[0] and four clock bytes without further checks and relies on this
    // test.
    if (value.size() != kValueBytes) return false;
    switch (number) {
    case RunControl: {
        const auto code = static_cast<quint8>(value[0]);
        if (code == kRunStop)
            running_ = false;
        else if (code == kRunStart)
            running_ = true;
        // Any code is stored and read back, but only kRunStop and kRunStart change the running
        // state.
        params_[RunControl] = value;
        return true;
    }
    case WorkState:
        circular_ = value[0] == 1;
        return true;
    case MemorySize:
        return true;
    case Clock:
        setLoggerClock(u32At(value));
        return true;
    default:
        // A number beyond the slots is dropped, yet the write still counts as accepted.
        if (number < params_.size()) params_[number] = value;
        return true;
    }
}

void LoggerModel::writeInfoPage(quint8 page, int offset, const QByteArray& data) {
    QByteArray& target = page == kIdentifierPage ? identifierPage_ : notePage_;
    // Bytes that fall outside the page are dropped one by one: two bytes at offset 255 store only
    // the first.
    for (int i = 0; i < data.size(); ++i)
        if (offset + i >= 0 && offset + i < target.size()) target[offset + i] = data[i];
}

QByteArray LoggerModel::infoText(const QByteArray& page) {
    const QByteArray text = page.left(kInfoTextBytes);
    const int end = text.indexOf('\xFF');
    return end < 0 ? text : text.left(end);
}

double LoggerModel::livePressureKPa() const {
    const qint64 t = loggerNowSeconds();
    // The calibration must remain a plain addend, because setPressureDisplayValue() subtracts it
    // to find the raw value. Reading 102 with offset 2, a shown value of 105 gives 105 - (102 - 2)
    // = 5.
    return SeaSignal::tidePressureKPa(double(t)) + SeaSignal::wavePressureKPa(double(t)) +
           0.02 * jitter(t, 1) + pressureCalKPa_;
}

double LoggerModel::liveTemperatureC() const {
    const qint64 t = loggerNowSeconds();
    return SeaSignal::waterTemperatureC(double(t)) + 0.002 * jitter(t, 2) + temperatureCalC_;
}

double LoggerModel::liveConductivity() const {
    // These sensor codes report no conductivity; the default 0x15 is among them.
    if (options_.sensorCode == 0x15 || options_.sensorCode == 0x0C || options_.sensorCode == 0x13) return 0.0;
    return SeaSignal::conductivityMsPerCm(double(loggerNowSeconds()));
}

double LoggerModel::liveInternalTemperatureC() const {
    const qint64 t = loggerNowSeconds();
    return SeaSignal::internalTemperatureC(double(t)) + 0.01 * jitter(t, 3);
}

double LoggerModel::liveTurbidity() const {
    // Stays between 2.2 and 2.8.
    return 2.5 + 0.3 * jitter(loggerNowSeconds(), 4);
}

} // namespace pelago::sim
