#pragma once

#include "pending.h"

#include <QByteArray>

namespace pelago {

// What a checked logger reply is, known only from the last command and the reply's length.
enum class ReplyKind {
    PageHeader,        // the file-list scan's page header
    Wake,
    Identity,
    Channels,
    WorkState,
    ScanPointer,       // work state, while the file-list scan waits for the page pointer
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
    Ignored,
};

// The state of other exchanges that decides between readings of the same bytes.
struct MatchContext {
    int pollingStep = 10000;
    bool headerScanActive = false;  // the file-list scan reads page headers
    bool scanWaitsForPointer = false; // the file-list scan asked for the page pointer
    int pageMask = 0;
};

// First matching rule wins; the order matters (a 12-byte FA 44 reply is a page header only while
// the scan reads headers, a 9-byte reply is told apart by the parameter asked for).
ReplyKind matchLoggerReply(const QByteArray& reply, const Pending& pending, const MatchContext& context);

} // namespace pelago
