#include "connection_sequence.h"

#include "link/command_set.h"
#include "link/instrument_state.h"
#include "link/register_map.h"

namespace pelago {

namespace cmd = command;

namespace {
constexpr int kAdapterTurns = 50;       // of every 50 identity attempts...
constexpr int kAdapterInquireTurn = 10; // ...the 10th re-inquires the adapter...
constexpr int kAdapterConnectTurn = 15; // ...and the 15th re-connects it, in case it lost the logger

constexpr int kUntilAnswered = 0;
using S = const InstrumentState&;

// One step of the sequence: what it sends, the reply that completes it, how long each send waits,
// and how many sends it makes before it moves on without that reply.
struct Step {
    QByteArray (*frame)(S);
    ReplyKind awaited;
    int waitTicks;
    int maxSends;
};

// The steps in their order; the step numbers are the positions (kStartScan and kDone follow them).
const Step kSteps[] = {
    {[](S) { return cmd::identify(); }, ReplyKind::Identity, ConnectionSequence::kWaitTicks, kUntilAnswered},
    {[](S) { return cmd::wake(); }, ReplyKind::Wake, ConnectionSequence::kWaitTicks, kUntilAnswered},
    {[](S) { return cmd::readSerialNumber(); }, ReplyKind::SerialNumber, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    {[](S) { return cmd::readHardwareVersion(); }, ReplyKind::HardwareVersion, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    {[](S) { return cmd::readFirmwareVersion(); }, ReplyKind::FirmwareVersion, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    {[](S) { return cmd::readClock(); }, ReplyKind::Clock, ConnectionSequence::kWaitTicks, kUntilAnswered},
    {[](S) { return cmd::readWorkState(); }, ReplyKind::WorkState, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    {[](S) { return cmd::readRunControl(); }, ReplyKind::RunControl, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    {[](S) { return cmd::readMemorySize(); }, ReplyKind::MemorySize, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    {[](S s) { return cmd::readInfoBlock(InfoBlock::Identifier, s.lastPage()); }, ReplyKind::IdentifierBlock,
     ConnectionSequence::kTextBlockWaitTicks, kUntilAnswered},
    {[](S s) { return cmd::readInfoBlock(InfoBlock::Note, s.lastPage()); }, ReplyKind::NoteBlock,
     ConnectionSequence::kTextBlockWaitTicks, kUntilAnswered},
    {[](S) { return cmd::readInterval(); }, ReplyKind::IntervalReadBack, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    {[](S) { return cmd::readTiming(); }, ReplyKind::TimingReadBack, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    {[](S) { return cmd::readWorkMode(); }, ReplyKind::WorkModeReadBack, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    {[](S) { return cmd::readStartTime(); }, ReplyKind::StartTimeReadBack, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    {[](S) { return cmd::readWorkCounter(); }, ReplyKind::WorkCounter, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    {[](S) { return cmd::readChannels(); }, ReplyKind::Channels, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    {[](S) { return cmd::readStopTime(); }, ReplyKind::StopTimeReadBack, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    {[](S) { return cmd::readVar(FloatSlot::Var1); }, ReplyKind::Var1ReadBack, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    {[](S) { return cmd::readVar(FloatSlot::Var2); }, ReplyKind::Var2ReadBack, ConnectionSequence::kWaitTicks,
     kUntilAnswered},
    // Not every logger knows the last four: they are asked a few times and then passed over.
    {[](S) { return cmd::readMaxPressure(); }, ReplyKind::MaxPressure, ConnectionSequence::kWaitTicks, 3},
    {[](S) { return cmd::readSupply(); }, ReplyKind::Supply, ConnectionSequence::kWaitTicks, kUntilAnswered},
    {[](S) { return cmd::readWorkCount(); }, ReplyKind::WorkCount, ConnectionSequence::kWaitTicks, 3},
    {[](S) { return cmd::readLive(); }, ReplyKind::CombinedLive, ConnectionSequence::kWaitTicks, 5},
};
static_assert(std::size(kSteps) == ConnectionSequence::kStartScan);
} // namespace

ConnectionSequence::ConnectionSequence(InstrumentState& instrument, QObject* parent)
    : QObject(parent), instrument_(instrument) {}

void ConnectionSequence::react(ReplyKind kind, const QByteArray&) {
    if (step() < kStartScan && kind != ReplyKind::Ignored && kind == kSteps[step()].awaited) {
        if (step() == kIdentify) identifyAttempts_ = 0;
        advance();
    }
}

void ConnectionSequence::act() {
    const int at = step();
    if (at == kStartScan) {
        goTo(kDone);
        emit fileListScanRequested();
        return;
    }
    if (at > kStartScan) {
        end(Ending::ClockCheck);
        return;
    }
    if (at != stepSending_) {
        stepSending_ = at;
        sends_ = 0;
    }
    if (at == kIdentify) {
        identify();
        return;
    }
    const Step& s = kSteps[at];
    if (s.maxSends != kUntilAnswered && sends_ >= s.maxSends) {
        advance();
        return;
    }
    ++sends_;
    // The combined reading is known only from its reply.
    if (at == kLiveReading) instrument_.setCombinedReading(false);
    send(s.frame(instrument_), s.waitTicks);
}

// The identity is asked until it comes; a Bluetooth adapter is reminded of the logger now and then.
void ConnectionSequence::identify() {
    const int turn = ++identifyAttempts_ % kAdapterTurns;
    if (turn == kAdapterInquireTurn)
        sendUnanswered(cmd::adapterInquire());
    else if (turn == kAdapterConnectTurn)
        sendUnanswered(cmd::adapterConnect());
    else
        send(kSteps[kIdentify].frame(instrument_), kWaitTicks);
}

} // namespace pelago
