#pragma once

#include <QtGlobal>

// The logger's addressable items, each named once. Value layouts are described where the
// replies are decoded (logger_reply_decoders, register_reply_decoders), page requests in
// page_request.h, command echoes in command_echo.h.
namespace pelago {

// The logger's own frames start with this address byte.
constexpr quint8 kLoggerAddress = 0xFA;
// Register frames go to this Modbus slave.
constexpr quint8 kRegisterSlave = 0x01;

// Logger frame command bytes (the byte after the address).
enum class LoggerCommand : quint8 {
    ReadVar = 0x1E,         // FA 1E slot: read a float slot
    WriteVar = 0x1F,        // FA 1F slot f f f f
    WriteInfoBlock = 0x24,  // FA 24 ph pl offset 02 c1 c2: two bytes into a text page
    Identify = 0x30,        // reply: 10 bytes, byte 6 = sensor-configuration code
    ReadPage = 0x44,        // FA 44 ph pl kind: see PageRequest
    Wake = 0x45,            // reply: 8 bytes
    ReadLiveChannel = 0x49, // FA 49 channel: one live value
    ReadParam = 0x5C,       // FA 5C p: five value bytes back
    WriteParam = 0x5D,      // FA 5D p v1..v5
    CalOffset = 0x5F,       // FA 5F which f f f f: display calibration
    Extended = 0xEF,        // FA EF sub: maximum pressure, combined live reading, fast baud
};

// Task and state parameters of ReadParam / WriteParam; each carries exactly five value bytes.
enum class LoggerParam : quint8 {
    RunControl = 0x00, // code, 0, 0, 0, 0: 02 stops the recording, 05 starts the task just written
    WorkState = 0x01, // read: circular flag, work-state bits, -, page pointer (UInt16BE); write: circular 1/0
    MemorySize = 0x02, // page-count word in value bytes 3 and 4 (top bit not part of it)
    Clock = 0x03,      // LoggerTime in value bytes 1 to 4, then 0
    StartTime = 0x04,  // LoggerTime of the task start, then 0
    Timing = 0x06,     // event interval (UInt16BE), record interval (UInt16BE), averaging count
    WorkMode = 0x07,   // 0, mode code, rate or channel code, 0, 0
    Channels = 0x08,   // 0, channel bits, 0, 0x12, 0x5B
    Interval = 0x09,   // Int32BE seconds (mode 1 record interval, mode 8 pause), then 0
    StopTime = 0x0A,   // LoggerTime of the task stop, all zero for none
    WorkCount = 0x0C,  // Int32BE samples since the count was reset
};

// Float slots of ReadVar / WriteVar: the event thresholds.
enum class FloatSlot : quint8 {
    Var1 = 0x60,
    Var2 = 0x61,
};

// The two text pages at the top of the memory (low byte of their page number).
enum class InfoBlock : quint8 {
    Identifier = 0xF8, // the logger's identifier text
    Note = 0xF9,       // the task name
};

// Sub-commands of the extended command FA EF.
enum class ExtendedCommand : quint8 {
    MaxPressure = 0x01, // reply 12 bytes: Float32BE kPa, LoggerTime of the maximum
    LiveReading = 0x25, // reply 20 bytes or more: the combined live reading
    FastBaud = 0x51,    // reply FA EF 00: the logger switches to 115,200 baud
};

// Channels of ReadLiveChannel.
enum class LiveChannel : quint8 {
    Pressure = 0x00,
    PressureNoHistory = 0x01, // pressure without a step of the live history
    Temperature = 0x04,
    Third = 0x05, // conductivity, internal temperature or depth, as the display chooses
};

// Display calibration targets of FA 5F.
enum class CalOffset : quint8 {
    SetPressure = 0x00, // float: the shown kPa value divided by 100
    ResetPressure = 0x01,
    SetTemperature = 0x02, // float: the shown value as typed
    ResetTemperature = 0x03,
};

// Modbus registers of slave 1.
enum class LoggerRegister : quint16 {
    Supply = 0x0101,           // 1 register: supply voltage in mV (longer replies add battery and climate)
    ClockSet = 0x1009,         // 3 registers: YY MM DD hh mm ss as binary bytes
    SerialNumber = 0x2002,     // 2 registers: Int32BE serial number
    HardwareVersion = 0x2004,  // 2 registers: four version bytes
    FirmwareVersion = 0x2006,  // 2 registers: four version bytes
    WorkCounter = 0x2080,      // 2 registers: Int32BE samples taken, the battery's use
    CondCoefficients = 0x3019, // 12 registers: six Float32BE conductivity coefficients
    Format = 0xE00D,           // 1 register: F0 F0 erases the whole memory
    Lamp = 0x0101,             // function 04 with a count of 0x0106 (on) or 0x0105 (off): the LED lamp
};

// Modbus function codes used on the line.
enum class RegisterFunction : quint8 {
    ReadHolding = 0x03,
    ReadInput = 0x04,
    WriteMultiple = 0x10,
};

} // namespace pelago
