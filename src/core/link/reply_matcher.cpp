/*
 * Names a logger reply by running through a fixed list of rules, most of which pair a reply length
 * with the opening bytes of the command last sent. Small helpers build those openings from the
 * register map, so the rules hold no raw command bytes. The first rule that fits returns its kind,
 * and a reply that fits none is Ignored. Values are not decoded here.
 */
#include "reply_matcher.h"

#include "page_request.h"
#include "register_map.h"

namespace pelago {

namespace {

// Bytes are appended one by one so that zeros count: RunControl is parameter 0x00, and its prefix
// must be three bytes long, FA 5C 00.
QByteArray prefix(std::initializer_list<quint8> values) {
    QByteArray out;
    for (quint8 value : values)
        out.append(char(value));
    return out;
}

QByteArray command(LoggerCommand cmd) {
    return prefix({kLoggerAddress, quint8(cmd)});
}
// Built with the read command, so a pending write of the same parameter (FA 5D) doesn't match; its
// reply is left to the WriteParam rule.
QByteArray param(LoggerParam p) {
    return prefix({kLoggerAddress, quint8(LoggerCommand::ReadParam), quint8(p)});
}
QByteArray floatSlot(FloatSlot s) {
    return prefix({kLoggerAddress, quint8(LoggerCommand::ReadVar), quint8(s)});
}
QByteArray live(LiveChannel c) {
    return prefix({kLoggerAddress, quint8(LoggerCommand::ReadLiveChannel), quint8(c)});
}

// Sub-page replies: 1,024 data bytes, or 1,056 on the large memory.
constexpr qsizetype kSubPageReply = 1028;
// Both lengths are the data plus 4 frame bytes: 1,024 + 4 = 1,028 and 1,056 + 4 = 1,060.
constexpr qsizetype kLargeSubPageReply = 1060;
constexpr qsizetype kQuarterPageReply = 2116; // the PelagoA build reads a large page in four pieces

} // namespace

ReplyKind matchLoggerReply(const QByteArray& reply, const Pending& pending) {
    const qsizetype n = reply.size();
    // Live channel reads answer with 9 bytes as well, so this flag needs a command prefix beside
    // it in each rule.
    const bool paramReply = n == 9;

    // Stands ahead of the other page rules, which look only at length and command and would not
    // tell a header request from a data request.
    if (n == PageRequest::kHeaderReplyBytes && reply.startsWith(command(LoggerCommand::ReadPage)) &&
        PageRequest::isHeaderRequest(pending.lastCommand))
        return ReplyKind::PageHeader;
    // Wake and identity are known by their own first bytes, whatever was sent last: a wake reply
    // arriving while Var1 is pending also has 8 bytes, but is caught here and not read as a
    // threshold.
    if (n == 8 && reply.startsWith(command(LoggerCommand::Wake))) return ReplyKind::Wake;
    if (n == 10 && reply.startsWith(command(LoggerCommand::Identify))) return ReplyKind::Identity;
    if (paramReply && pending.startsWith(param(LoggerParam::Channels))) return ReplyKind::Channels;
    if (paramReply && pending.startsWith(param(LoggerParam::WorkState))) return ReplyKind::WorkState;
    if (paramReply && pending.startsWith(param(LoggerParam::Clock))) return ReplyKind::Clock;
    if (paramReply && pending.startsWith(param(LoggerParam::RunControl))) return ReplyKind::RunControl;
    if (paramReply && pending.startsWith(param(LoggerParam::MemorySize))) return ReplyKind::MemorySize;

    // The size test protects at(3), the low byte of the page number. A 68-byte reply for some
    // other page falls through and ends as Ignored, since the sub-page rule starts at 69.
    if (n == 68 && pending.startsWith(command(LoggerCommand::ReadPage)) && pending.lastCommand.size() > 3) {
        if (quint8(pending.lastCommand.at(3)) == quint8(InfoBlock::Identifier))
            return ReplyKind::IdentifierBlock;
        if (quint8(pending.lastCommand.at(3)) == quint8(InfoBlock::Note)) return ReplyKind::NoteBlock;
    }
    // The sub-command isn't compared; the length of 12 keeps this apart from the combined live
    // reading, which has 20 bytes or more.
    if (n == 12 && pending.startsWith(command(LoggerCommand::Extended))) return ReplyKind::MaxPressure;
    if (paramReply && pending.startsWith(param(LoggerParam::Interval))) return ReplyKind::IntervalReadBack;
    if (paramReply && pending.startsWith(param(LoggerParam::Timing))) return ReplyKind::TimingReadBack;
    if (paramReply && pending.startsWith(param(LoggerParam::WorkMode))) return ReplyKind::WorkModeReadBack;
    if (paramReply && pending.startsWith(param(LoggerParam::StartTime))) return ReplyKind::StartTimeReadBack;
    if (paramReply && pending.startsWith(param(LoggerParam::StopTime))) return ReplyKind::StopTimeReadBack;
    if (paramReply && pending.startsWith(param(LoggerParam::WorkCount))) return ReplyKind::WorkCount;
    if (n == 8 && pending.startsWith(floatSlot(FloatSlot::Var1))) return ReplyKind::Var1ReadBack;
    if (n == 8 && pending.startsWith(floatSlot(FloatSlot::Var2))) return ReplyKind::Var2ReadBack;
    // The three acknowledgements match on the command byte alone, so the kind doesn't say which
    // parameter or slot was written.
    if (n == 5 && pending.startsWith(command(LoggerCommand::WriteParam))) return ReplyKind::WriteParamAck;
    if (n == 5 && pending.startsWith(command(LoggerCommand::WriteVar))) return ReplyKind::WriteVarAck;
    if (n == 5 && pending.startsWith(command(LoggerCommand::WriteInfoBlock))) return ReplyKind::InfoBlockAck;
    if (n >= 69 && pending.startsWith(command(LoggerCommand::ReadPage))) {
        // Which of the lengths the memory gives, the download checks.
        if (n == kSubPageReply || n == kLargeSubPageReply || n == kQuarterPageReply)
            return ReplyKind::SubPage;
        return ReplyKind::Ignored;
    }
    if (paramReply && pending.startsWith(live(LiveChannel::Pressure))) return ReplyKind::LivePressure;
    if (paramReply && pending.startsWith(live(LiveChannel::PressureNoHistory)))
        return ReplyKind::LivePressureNoHistory;
    if (paramReply && pending.startsWith(live(LiveChannel::Temperature))) return ReplyKind::LiveTemperature;
    if (paramReply && pending.startsWith(live(LiveChannel::Third))) return ReplyKind::LiveThird;
    // Here the sub-command counts: the pending command must begin FA EF 25, or a long extended
    // reply is Ignored.
    if (n >= 20 &&
        pending.startsWith(command(LoggerCommand::Extended) + char(quint8(ExtendedCommand::LiveReading))))
        return ReplyKind::CombinedLive;
    return ReplyKind::Ignored;
}

} // namespace pelago
