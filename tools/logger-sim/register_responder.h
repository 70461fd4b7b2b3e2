#pragma once

#include "logger_model.h"
#include "sim_reply.h"

namespace pelago::sim {

// Answers the Modbus RTU frames to slave 1 (CRC checked, low byte first). Registers:
//   0x2002 ×2  serial number (u32)
//   0x2004 ×2  hardware version, four bytes
//   0x2006 ×2  firmware version, four bytes
//   0x2080 ×2  work counter (u32)
//   0x0101 ×1  supply: 01 03 02 mV (7 bytes), or in the long form 01 03 10 battery-mV work-mV
//              internal-temperature(float) humidity(float) 00 00 00 00 (21 bytes)
//   0x3019 ×12 conductivity coefficients, six floats (read 29 bytes; written with 0x10)
// Writes with 0x10: 0x3019 (coefficients), 0x1009 (clock YY MM DD hh mm ss) answer with the usual
// 01 10 addr count CRC; 0xE00D with F0 F0 formats the memory and answers nothing. 0x04 is the lamp
// switch (01 06 on, 01 05 off), not answered. Unknown registers get the exception reply 01 83 02.
class RegisterResponder {
  public:
    explicit RegisterResponder(LoggerModel& model) : model_(model) {}
    SimReply answer(const QByteArray& frame);

  private:
    SimReply read(quint16 address, quint16 count);
    SimReply write(quint16 address, quint16 count, const QByteArray& data);

    LoggerModel& model_;
};

} // namespace pelago::sim
