#pragma once

#include "pending.h"

#include <QByteArray>

namespace pelago {

// What a checked reply is, known only from the last command and the reply's length.
enum class ReplyKind {
    PageHeader, // the file-list scan's page header
    Wake,
    Identity,
    ForeignIdentity, // an identity with a sensor code this build does not handle
    Channels,
    WorkState,
    Clock,
    RunControl,
    MemorySize,
    IdentifierBlock,
    NoteBlock,
    MaxPressure,
    IntervalReadBack,  // parameter 0x09
    TimingReadBack,    // 0x06
    WorkModeReadBack,  // 0x07
    StartTimeReadBack, // 0x04
    StopTimeReadBack,  // 0x0A
    WorkCount,         // 0x0C
    Var1ReadBack,
    Var2ReadBack,
    WriteParamAck,
    WriteVarAck,
    InfoBlockAck,
    SubPage,
    LivePressure,
    LivePressureNoHistory,
    LiveTemperature,
    LiveThird,
    CombinedLive,
    // Register replies
    SerialNumber, // a programmed serial number
    HardwareVersion,
    FirmwareVersion,
    WorkCounter,
    Supply,
    CondCoefficients,
    CondCoefficientsWritten,
    FastBaudAck, // the logger agreed to the fast line
    Ignored,
};

// A logger-frame reply (starting with the logger's address). First matching rule wins; the order
// matters (a 9-byte reply is told apart by the parameter asked for). A pure function: it reads
// nothing but its arguments.
ReplyKind matchLoggerReply(const QByteArray& reply, const Pending& pending);

} // namespace pelago
