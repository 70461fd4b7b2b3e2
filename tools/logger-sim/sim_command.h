#pragma once

#include <QByteArray>

namespace pelago::sim {

// One complete unit the PC sent, as cut from the byte stream by FrameReader.
struct SimCommand {
    enum class Kind {
        LoggerFrame,   // FA cmd … CRC (high byte first), CRC checked
        RegisterFrame, // 01 fn … CRC (low byte first), CRC checked
        AdapterText,   // "AT…\r\n" for a Bluetooth adapter (leading "\r\n" removed)
        LoaderText,    // 01 09 "uploadiap" for the firmware loader
    };
    Kind kind = Kind::LoggerFrame;
    QByteArray bytes; // exactly as received, CRC included
};

} // namespace pelago::sim
