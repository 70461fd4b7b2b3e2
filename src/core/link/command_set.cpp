/*
 * Builds the outgoing bytes in three families: logger frames, register frames, and plain texts for
 * the Bluetooth adapter and the firmware loader. The helpers in the unnamed namespace lay out the
 * headers and pass the first two families through buildLoggerFrame or buildRegisterFrame, which
 * add the CRC; the texts go out as they are. The public functions pick the command, parameter or
 * register and encode the values. Nothing is sent or remembered here, so the order and timing of
 * commands rest with the caller, who must also pass numbers that fit their fields.
 */
#include "command_set.h"

#include "frame_builder.h"
#include "page_request.h"

#include "common/byte_codec.h"
#include "common/logger_time.h"

namespace pelago::command {

namespace {

// The quint8 list makes the compiler refuse a constant above 0xFF, which a cast to char would
// silently cut.
QByteArray bytes(std::initializer_list<quint8> values) {
    QByteArray out;
    out.reserve(qsizetype(values.size()));
    for (quint8 value : values)
        out.append(char(value));
    return out;
}

QByteArray logger(LoggerCommand command, const QByteArray& parameters = {}) {
    return buildLoggerFrame(quint8(command), parameters);
}

QByteArray extended(ExtendedCommand sub) {
    return logger(LoggerCommand::Extended, bytes({quint8(sub)}));
}

QByteArray registerHeader(RegisterFunction function, LoggerRegister reg) {
    return bytes({kRegisterSlave, quint8(function)}) + uint16ToBytes(quint16(reg));
}

QByteArray readRegisters(LoggerRegister reg, quint16 count) {
    return buildRegisterFrame(registerHeader(RegisterFunction::ReadHolding, reg) + uint16ToBytes(count));
}

// `count` is in 16-bit registers while the length byte counts bytes, so `data` must hold exactly
// twice `count`: 12 registers go with 24 bytes.
QByteArray writeRegisters(LoggerRegister reg, quint16 count, const QByteArray& data) {
    return buildRegisterFrame(registerHeader(RegisterFunction::WriteMultiple, reg) + uint16ToBytes(count) +
                              char(data.size()) + data);
}

QByteArray pageRequest(quint16 page, quint8 selector) {
    return logger(LoggerCommand::ReadPage, uint16ToBytes(page) + char(selector));
}

// Four bytes of seconds and a zero fill the five value bytes exactly, so writeParam neither pads
// nor cuts them.
QByteArray timeValue(const QDateTime& localTime) {
    return int32ToBytes(qint32(secondsSince2000(localTime))) + '\0';
}

} // namespace

QByteArray identify() {
    return logger(LoggerCommand::Identify);
}
QByteArray wake() {
    return logger(LoggerCommand::Wake);
}

QByteArray readParam(LoggerParam param) {
    return logger(LoggerCommand::ReadParam, bytes({quint8(param)}));
}
QByteArray readRunControl() {
    return readParam(LoggerParam::RunControl);
}
QByteArray readWorkState() {
    return readParam(LoggerParam::WorkState);
}
QByteArray readMemorySize() {
    return readParam(LoggerParam::MemorySize);
}
QByteArray readClock() {
    return readParam(LoggerParam::Clock);
}
QByteArray readStartTime() {
    return readParam(LoggerParam::StartTime);
}
QByteArray readTiming() {
    return readParam(LoggerParam::Timing);
}
QByteArray readWorkMode() {
    return readParam(LoggerParam::WorkMode);
}
QByteArray readChannels() {
    return readParam(LoggerParam::Channels);
}
QByteArray readInterval() {
    return readParam(LoggerParam::Interval);
}
QByteArray readStopTime() {
    return readParam(LoggerParam::StopTime);
}
QByteArray readWorkCount() {
    return readParam(LoggerParam::WorkCount);
}

QByteArray writeParam(LoggerParam param, const QByteArray& values) {
    QByteArray five = values.left(5);
    // left(5) has already capped the length, so the pad count cannot be negative; the single byte
    // 02 of stopRecording becomes 02 00 00 00 00.
    five.append(5 - five.size(), '\0');
    return logger(LoggerCommand::WriteParam, char(param) + five);
}

QByteArray setClock(const QDateTime& localTime) {
    return writeParam(LoggerParam::Clock, timeValue(localTime));
}
QByteArray stopRecording() {
    return writeParam(LoggerParam::RunControl, bytes({0x02}));
}
QByteArray startTask() {
    return writeParam(LoggerParam::RunControl, bytes({0x05}));
}

QByteArray readVar(FloatSlot slot) {
    return logger(LoggerCommand::ReadVar, bytes({quint8(slot)}));
}
QByteArray writeVar(FloatSlot slot, float value) {
    return logger(LoggerCommand::WriteVar, char(slot) + floatToBytes(value));
}

QByteArray readPageHeader(quint16 page) {
    return pageRequest(page, PageRequest::kHeader);
}

// The block byte takes the place of the page's low byte: with a last page of 0x1FFF, block F8 is
// page 0x1FF8.
QByteArray readInfoBlock(InfoBlock block, int lastPage) {
    return logger(LoggerCommand::ReadPage,
                  bytes({quint8(lastPage >> 8), quint8(block), PageRequest::kInfoText}));
}

// The sub-page has no byte of its own: it is added to the first sub-page selector, so a number
// outside 0..7 would yield a selector that is not a sub-page's.
QByteArray readSubPage(quint16 page, int subPage) {
    return pageRequest(page, quint8(PageRequest::kFirstSubPage + subPage));
}

// The high byte of the page is fixed at 0, so this request reaches blocks 0 to 255 only.
QByteArray readBlockFast(quint8 block) {
    return logger(LoggerCommand::ReadPage, bytes({0x00, block, PageRequest::kFastBlock}));
}

QList<QByteArray> writeInfoBlockFrames(InfoBlock block, int pageMask, const QByteArray& text) {
    const QByteArray stored = text + QByteArray(2, char(0xFF));
    QList<QByteArray> frames;
    // The bound includes the length itself, so an even length ends with one extra frame of FF FF.
    // "AB" is stored as four bytes and takes offsets 0, 2 and 4; "ABC" is stored as five and takes
    // the same three, with C sent as C FF. An empty text still sends two frames, which puts the
    // terminator at the front of the page. The offset travels in one byte; a text of 64 bytes ends
    // at offset 66.
    for (qsizetype offset = 0; offset <= stored.size(); offset += 2) {
        QByteArray pair = stored.mid(offset, 2);
        pair.append(2 - pair.size(), char(0xFF));
        frames << logger(LoggerCommand::WriteInfoBlock,
                         bytes({quint8(pageMask >> 8), quint8(block), quint8(offset), 0x02}) + pair);
    }
    return frames;
}

QByteArray readMaxPressure() {
    return extended(ExtendedCommand::MaxPressure);
}
QByteArray readLive() {
    return extended(ExtendedCommand::LiveReading);
}
QByteArray setFastBaud() {
    return extended(ExtendedCommand::FastBaud);
}

QByteArray readLiveChannel(LiveChannel channel) {
    return logger(LoggerCommand::ReadLiveChannel, bytes({quint8(channel)}));
}

QByteArray writeCalOffset(CalOffset target, float value) {
    return logger(LoggerCommand::CalOffset, char(target) + floatToBytes(value));
}

std::array<QByteArray, 2> resetCalOffset() {
    // The zeros fill the place of the float in writeCalOffset, so a reset frame is as long as an
    // offset frame.
    const QByteArray zero(4, '\0');
    return {logger(LoggerCommand::CalOffset, char(CalOffset::ResetPressure) + zero),
            logger(LoggerCommand::CalOffset, char(CalOffset::ResetTemperature) + zero)};
}

QByteArray readSerialNumber() {
    return readRegisters(LoggerRegister::SerialNumber, 2);
}
QByteArray readHardwareVersion() {
    return readRegisters(LoggerRegister::HardwareVersion, 2);
}
QByteArray readFirmwareVersion() {
    return readRegisters(LoggerRegister::FirmwareVersion, 2);
}
QByteArray readWorkCounter() {
    return readRegisters(LoggerRegister::WorkCounter, 2);
}
QByteArray readSupply() {
    return readRegisters(LoggerRegister::Supply, 1);
}
// Six floats of four bytes each take two registers apiece, hence 12.
QByteArray readCondCoefficients() {
    return readRegisters(LoggerRegister::CondCoefficients, 12);
}

QByteArray writeCondCoefficients(const std::array<float, 6>& coefficients) {
    QByteArray data;
    for (float value : coefficients)
        data += floatToBytes(value);
    return writeRegisters(LoggerRegister::CondCoefficients, 12, data);
}

// A Modbus device confirms a multiple write by repeating slave, function, register and count,
// without the length byte and the data. This is therefore the start of the request under a CRC of
// its own, and it must keep the same register and count as writeCondCoefficients.
QByteArray condCoefficientsWritten() {
    return buildRegisterFrame(
        registerHeader(RegisterFunction::WriteMultiple, LoggerRegister::CondCoefficients) +
        uint16ToBytes(12));
}

// Six single bytes fill the three registers. The year goes out as its last two digits, 2024 as 24,
// so the century is not sent.
QByteArray setClockRegisters(const QDateTime& localTime) {
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    return writeRegisters(LoggerRegister::ClockSet, 3,
                          bytes({quint8(date.year() % 100), quint8(date.month()), quint8(date.day()),
                                 quint8(time.hour()), quint8(time.minute()), quint8(time.second())}));
}

QByteArray formatMemory() {
    return writeRegisters(LoggerRegister::Format, 1, bytes({0xF0, 0xF0}));
}

// Laid out like a read request, but the place of the register count holds the switch value; on and
// off differ in that value only.
QByteArray lampOn() {
    return buildRegisterFrame(registerHeader(RegisterFunction::ReadInput, LoggerRegister::Lamp) +
                              uint16ToBytes(0x0106));
}
QByteArray lampOff() {
    return buildRegisterFrame(registerHeader(RegisterFunction::ReadInput, LoggerRegister::Lamp) +
                              uint16ToBytes(0x0105));
}

QByteArray adapterName() {
    return QByteArrayLiteral("\r\nAT+NAME\r\n");
}
QByteArray adapterInquire() {
    return QByteArrayLiteral("\r\nAT+INQ\r\n");
}
QByteArray adapterConnect() {
    return QByteArrayLiteral("\r\nAT+CONN1\r\n");
}
QByteArray adapterDisconnect() {
    return QByteArrayLiteral("AT+DISCON\r\n");
}

QByteArray enterLoader() {
    return bytes({0x01, 0x09}) + QByteArrayLiteral("uploadiap");
}

// The announced size is four more than the image, so 1000 bytes are announced as 1004. The last
// byte is the character '2', not the number 2.
QByteArray uploadSize(qint32 imageSize) {
    return QByteArrayLiteral("upsize=") + int32ToBytes(imageSize + 4) + '2';
}

QByteArray uploadBlock(const QByteArray& image, qsizetype offset) {
    // An image of 600 bytes gives 256, 256 and 88 bytes at offsets 0, 256 and 512, then nothing at
    // 768, which can end a sending loop. A negative offset is refused because mid() would answer
    // it with bytes from the start of the image.
    if (offset < 0 || offset >= image.size()) return {};
    return image.mid(offset, kUploadBlockBytes);
}

} // namespace pelago::command
