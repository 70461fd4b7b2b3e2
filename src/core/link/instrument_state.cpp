/*
 * Holds the last values read from the logger, with their display texts, and tells listeners
 * through one signal per group of values. Each setter stores its fields before it emits, so a slot
 * that reads back sees the new state. Setters that go through assign() stay silent when the value
 * is unchanged; the others signal on every call.
 */
#include "instrument_state.h"

namespace pelago {

namespace {
// Returns whether the field changed, so that reading the same value again and again does not
// trigger a signal each time.
template <typename T> bool assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}
} // namespace

void InstrumentState::clearView() {
    serialText_.clear();
    modelText_.clear();
    hardwareVersion_.clear();
    firmwareVersion_.clear();
    memoryText_.clear();
    memoryKnown_ = false;
    circularText_.clear();
    maxPressureText_.clear();
    workCountText_.clear();
    clockText_.clear();
    // The signals wait until every field is cleared, so no slot sees a half-cleared view. The work
    // state signal is sent for the circular-use text; the work state itself stays as it was.
    emit identityChanged();
    emit memoryChanged();
    emit workStateChanged();
    emit maxPressureChanged();
    emit workCountChanged();
    emit clockChanged();
}

void InstrumentState::markDisconnected(const QString& notConnectedText) {
    // The stored bits remain, but without this flag workState() answers Unknown whatever they
    // hold.
    workStateKnown_ = false;
    workStateText_ = notConnectedText;
    clockText_.clear();
    emit workStateChanged();
    emit clockChanged();
}

void InstrumentState::setSensorConfig(int value) {
    if (assign(sensorConfig_, value)) emit identityChanged();
}
void InstrumentState::setModelText(const QString& text) {
    if (assign(modelText_, text)) emit identityChanged();
}
void InstrumentState::setSerialText(const QString& text) {
    if (assign(serialText_, text)) emit identityChanged();
}
void InstrumentState::setHardwareVersion(const QString& text) {
    if (assign(hardwareVersion_, text)) emit identityChanged();
}
void InstrumentState::setFirmwareVersion(const QString& text) {
    if (assign(firmwareVersion_, text)) emit identityChanged();
}

void InstrumentState::setMemory(int pageMask, int lastPage, const QString& text) {
    pageMask_ = pageMask;
    lastPage_ = lastPage;
    memoryText_ = text;
    memoryKnown_ = true;
    emit memoryChanged();
}

InstrumentState::WorkState InstrumentState::workState() const {
    // Tested first, because bits without either flag would otherwise pass for a stopped logger.
    if (!workStateKnown_) return WorkState::Unknown;
    // A logger both recording and waiting reports waiting.
    if (workStateBits_ & kWaitingBit) return WorkState::Waiting;
    if (workStateBits_ & kRecordingBit) return WorkState::Recording;
    return WorkState::Stopped;
}

void InstrumentState::setCircularUse(bool on, const QString& text) {
    circularUse_ = on;
    circularText_ = text;
    emit workStateChanged();
}

void InstrumentState::setWorkState(quint8 bits, const QString& text) {
    workStateBits_ = bits;
    workStateKnown_ = true;
    workStateText_ = text;
    emit workStateChanged();
}

void InstrumentState::setPagePointer(int page) {
    if (assign(pagePointer_, page)) emit workStateChanged();
}

// Both times are stored before the one signal, so a listener never pairs a new logger time with an
// older PC time.
void InstrumentState::setLoggerClock(qint64 loggerClock, qint64 pcClockAtRead) {
    loggerClock_ = loggerClock;
    pcClockAtRead_ = pcClockAtRead;
    emit clockChanged();
}

void InstrumentState::setClockText(const QString& text) {
    if (assign(clockText_, text)) emit clockChanged();
}

void InstrumentState::setMaxPressureText(const QString& text) {
    if (assign(maxPressureText_, text)) emit maxPressureChanged();
}

// Not compared with the old count: clearView() empties the text but keeps the number, so skipping
// an equal count would leave the text blank.
void InstrumentState::setWorkCount(quint32 count) {
    workCount_ = count;
    workCountText_ = QString::number(count);
    emit workCountChanged();
}

InstrumentState::BatteryLevel InstrumentState::batteryLevel() const {
    // A negative percentage means no reading yet; 0 is a real one and counts as Low. 32 is Low, 33
    // to 66 Half, and 67 upwards Full.
    if (batteryPercent_ < 0) return BatteryLevel::Unknown;
    if (batteryPercent_ >= 67) return BatteryLevel::Full;
    if (batteryPercent_ >= 33) return BatteryLevel::Half;
    return BatteryLevel::Low;
}

void InstrumentState::setBatteryPercent(int percent) {
    batteryPercent_ = percent;
    emit batteryChanged();
}

void InstrumentState::setIdentifierText(const QString& text) {
    if (assign(identifierText_, text)) emit identifierChanged();
}

void InstrumentState::setCombinedReading(bool on) {
    if (assign(combinedReading_, on)) emit combinedReadingChanged();
}

} // namespace pelago
