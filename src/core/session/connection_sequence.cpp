/*
 * Walks a newly connected logger through a fixed list of questions, from its identity to a live
 * reading, and then asks for the file list scan. act() sends the question of the current step, and
 * react() advances when the reply kind matches the entry for that step in expectedAt(). The
 * replies' contents are not used here. retryCounter_ is shared by the identity attempts and the
 * limited steps, so it has to be cleared between them.
 */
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
} // namespace

ConnectionSequence::ConnectionSequence(LoggerLink& link, InstrumentState& instrument, QObject* parent)
    : QObject(parent), Exchange(link), instrument_(instrument) {}

// The reply that completes each step.
ReplyKind ConnectionSequence::expectedAt(int step) {
    // The position in this table is the step number, so its order must match the cases in act():
    // entry 5 is Clock, and step 5 sends readClock(). A step inserted in one place only would wait
    // for the wrong reply.
    static constexpr ReplyKind kinds[] = {
        ReplyKind::Identity,          ReplyKind::Wake,
        ReplyKind::SerialNumber,      ReplyKind::HardwareVersion,
        ReplyKind::FirmwareVersion,   ReplyKind::Clock,
        ReplyKind::WorkState,         ReplyKind::RunControl,
        ReplyKind::MemorySize,        ReplyKind::IdentifierBlock,
        ReplyKind::NoteBlock,         ReplyKind::IntervalReadBack,
        ReplyKind::TimingReadBack,    ReplyKind::WorkModeReadBack,
        ReplyKind::StartTimeReadBack, ReplyKind::WorkCounter,
        ReplyKind::Channels,          ReplyKind::StopTimeReadBack,
        ReplyKind::Var1ReadBack,      ReplyKind::Var2ReadBack,
        ReplyKind::MaxPressure,       ReplyKind::Supply,
        ReplyKind::WorkCount,         ReplyKind::CombinedLive,
    };
    // Steps beyond the table, such as the scan request, have no completing reply.
    return step >= 0 && step < int(std::size(kinds)) ? kinds[step] : ReplyKind::Ignored;
}

void ConnectionSequence::react(ReplyKind kind, const QByteArray&) {
    // expectedAt() gives Ignored for steps outside the table; without the first test, an ignored
    // reply would match there and advance the sequence.
    if (kind != ReplyKind::Ignored && kind == expectedAt(step())) {
        if (step() == kIdentify) retryCounter_ = 0;
        advance();
    }
}

void ConnectionSequence::sendLimited(const QByteArray& frame, int maxSends) {
    // With a limit of 3 and a count starting at 0, three calls send the frame; the fourth sends
    // nothing, clears the count and moves on, so a logger that doesn't answer this question can't
    // hold up the connection.
    if (++retryCounter_ <= maxSends) {
        send(frame, kWaitTicks);
        return;
    }
    retryCounter_ = 0;
    advance();
}

void ConnectionSequence::act() {
    switch (step()) {
    case kIdentify: {
        // The count runs on until the identity arrives, and the remainder repeats the pattern:
        // attempts 10, 60 and 110 inquire the adapter, attempts 15, 65 and 115 connect it. Those
        // turns replace the identity question.
        const int turn = ++retryCounter_ % kAdapterTurns;
        if (turn == kAdapterInquireTurn)
            sendUnanswered(cmd::adapterInquire());
        else if (turn == kAdapterConnectTurn)
            sendUnanswered(cmd::adapterConnect());
        else
            send(cmd::identify(), kWaitTicks);
        break;
    }
    case kWake:
        retryCounter_ = 0;
        send(cmd::wake(), kWaitTicks);
        break;
    case 2:
        send(cmd::readSerialNumber(), kWaitTicks);
        break;
    case 3:
        send(cmd::readHardwareVersion(), kWaitTicks);
        break;
    case 4:
        send(cmd::readFirmwareVersion(), kWaitTicks);
        break;
    case 5:
        send(cmd::readClock(), kWaitTicks);
        break;
    case 6:
        send(cmd::readWorkState(), kWaitTicks);
        break;
    case 7:
        send(cmd::readRunControl(), kWaitTicks);
        break;
    case 8:
        send(cmd::readMemorySize(), kWaitTicks);
        break;
    case kIdentifierBlock:
        send(cmd::readInfoBlock(InfoBlock::Identifier, instrument_.lastPage()), kTextBlockWaitTicks);
        break;
    case kNoteBlock:
        send(cmd::readInfoBlock(InfoBlock::Note, instrument_.lastPage()), kTextBlockWaitTicks);
        break;
    case 11:
        send(cmd::readInterval(), kWaitTicks);
        break;
    case 12:
        send(cmd::readTiming(), kWaitTicks);
        break;
    case 13:
        send(cmd::readWorkMode(), kWaitTicks);
        break;
    case 14:
        send(cmd::readStartTime(), kWaitTicks);
        break;
    case 15:
        send(cmd::readWorkCounter(), kWaitTicks);
        break;
    case 16:
        send(cmd::readChannels(), kWaitTicks);
        break;
    case 17:
        send(cmd::readStopTime(), kWaitTicks);
        break;
    case 18:
        send(cmd::readVar(FloatSlot::Var1), kWaitTicks);
        break;
    case kVar2:
        send(cmd::readVar(FloatSlot::Var2), kWaitTicks);
        // The next step is a limited one and needs its count to start at 0.
        retryCounter_ = 0;
        break;
    case kMaxPressure:
        sendLimited(cmd::readMaxPressure(), 3);
        break;
    case kSupply:
        send(cmd::readSupply(), kWaitTicks);
        // Cleared again for the limited work count step, because an answered maximum pressure
        // question leaves its attempts in the count.
        retryCounter_ = 0;
        break;
    case kWorkCount:
        sendLimited(cmd::readWorkCount(), 3);
        break;
    case kLiveReading:
        // Cleared on each pass, so running out of attempts does not leave a true from before.
        instrument_.setCombinedReading(false);
        sendLimited(cmd::readLive(), 5);
        break;
    case kStartScan:
        // The step changes before the signal goes out, so the scan is requested once and the next
        // act() ends the sequence.
        goTo(kDone);
        emit fileListScanRequested();
        break;
    default:
        end(Ending::ClockCheck);
        break;
    }
}

} // namespace pelago
