/*
 * Turns one received byte string into changes of the instrument state and the recording task, then
 * tells the running exchange what it was. process() strips the echo, decides whether the reply is
 * whole, and has it named by the last command; apply() then hands it to the decoder for that kind.
 * Value bytes start at index 2, after the address and command bytes. The decoders check no lengths
 * themselves and rely on the kind having been matched first. Decoders that write task fields
 * finish by calling notifyChanged() once, and signals to the task write come from the same pass.
 */
#include "logger_reply_processor.h"

#include "frame_builder.h"
#include "instrument_state.h"
#include "recording_task.h"

#include "common/byte_codec.h"
#include "common/logger_time.h"
#include "common/text_codec.h"
#include "lang/language_table.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

#include <cmath>

namespace pelago {

namespace {

// Upper limit of the text taken from a text page reply; a shorter text ends at its first 0xFF
// byte.
constexpr qsizetype kInfoTextBytes = 64;
constexpr int kIdentityCodeIndex = 6;
constexpr int kSmallMemoryLastPage = 8183; // a logger reporting no page count

// Channel bits of parameter 0x08, in the order they are reported.
constexpr quint8 kPressureBit = 0x02;
constexpr quint8 kConductivityBit = 0x04;
constexpr quint8 kSalinityBit = 0x08;
constexpr quint8 kTemperatureBit = 0x10;

// Thresholds on the pressure channel travel in hundreds of kPa.
constexpr int kPressureChannel = 0;
constexpr int kTemperatureChannel = 1;
constexpr float kPressureThresholdScale = 100.0f;

QByteArray dropEcho(QByteArray reply, const QByteArray& lastCommand) {
    if (!lastCommand.isEmpty() && reply.contains(lastCommand)) reply.remove(0, lastCommand.size());
    return reply;
}

// Takes the value as unsigned, so a read-back of FF FF FF FF shows as 4294967295 and not as -1.
QString numberText(quint32 value) {
    return QString::number(value);
}

} // namespace

// The five references are kept, not copied, so their objects must outlive this one. The clock
// defaults to the PC's local time, while replyUse_ stays empty until setReplyUse() is called.
LoggerReplyProcessor::LoggerReplyProcessor(const BuildProfile& profile, const LanguageTable& language,
                                           InstrumentState& instrument, RecordingTask& task, Journal& journal,
                                           QObject* parent)
    : QObject(parent), profile_(profile), language_(language), instrument_(instrument), task_(task),
      journal_(journal), now_([] { return QDateTime::currentDateTime(); }) {}

// Does not join pieces itself: `received` must already begin with pendingFragment(). What is kept
// for the next call has its echo removed, and it replaces the earlier fragment instead of being
// added to it.
void LoggerReplyProcessor::process(const QByteArray& received, const Pending& pending) {
    // Half-duplex cables and adapters echo the command, sometimes twice.
    QByteArray reply = dropEcho(dropEcho(received, pending.lastCommand), pending.lastCommand);

    if (hasLoggerCrc(reply)) {
        pendingFragment_.clear();
    } else if (reply.size() < kForcedLength) {
        // Nothing is matched or emitted for a short reply with a wrong CRC, so to the exchange it
        // looks as if no reply has come yet.
        pendingFragment_ = reply; // the rest is still on its way
        return;
    } else {
        // Nothing longer is ever expected: take it as it is and start afresh.
        pendingFragment_.clear();
    }

    const ReplyKind kind = matchLoggerReply(reply, pending);
    // Without a callback every reply is applied.
    const ReplyUse use = replyUse_ ? replyUse_(kind) : ReplyUse::Apply;
    // A reply the exchange owns skips apply() and changes no state here, but is still announced
    // under its matched kind. Otherwise apply() runs first, so receivers of replyMatched see the
    // updated state, and its return value may turn Identity into ForeignIdentity.
    emit replyMatched(use == ReplyUse::Own ? kind : apply(kind, reply, use), reply);
}

// `use` matters only for the work state, where anything but Apply suppresses the journal line.
// Kinds without a case of their own change nothing and are returned unchanged, so the exchange
// still hears of them.
ReplyKind LoggerReplyProcessor::apply(ReplyKind kind, const QByteArray& reply, ReplyUse use) {
    switch (kind) {
    case ReplyKind::Wake:
        emit writeAcknowledged();
        break;
    case ReplyKind::Identity:
        if (!applyIdentity(reply)) return ReplyKind::ForeignIdentity;
        break;
    case ReplyKind::Channels:
        applyChannels(reply);
        break;
    case ReplyKind::WorkState:
        applyWorkState(reply, use == ReplyUse::Apply);
        break;
    case ReplyKind::Clock:
        applyClock(reply);
        break;
    case ReplyKind::MemorySize:
        applyMemorySize(reply);
        break;
    case ReplyKind::IdentifierBlock:
        applyInfoBlock(reply, true);
        break;
    case ReplyKind::NoteBlock:
        applyInfoBlock(reply, false);
        break;
    case ReplyKind::MaxPressure:
        applyMaxPressure(reply);
        break;
    case ReplyKind::IntervalReadBack: {
        // One logger parameter serves two modes, the record interval of mode 1 and the pause of
        // mode 8. Both groups are filled, whichever mode is chosen.
        const QString seconds = numberText(quint32(readInt32BE(reply, 2)));
        task_.interval.recordInterval = seconds;
        task_.burst.pauseSeconds = seconds;
        task_.notifyChanged();
        break;
    }
    case ReplyKind::TimingReadBack:
        applyTiming(reply);
        break;
    case ReplyKind::WorkModeReadBack:
        applyWorkMode(reply);
        break;
    case ReplyKind::StartTimeReadBack: {
        const QDateTime start = loggerTimeToDateTime(readInt32BE(reply, 2));
        task_.startDate = start.date();
        task_.startTime = start.time();
        task_.notifyChanged();
        break;
    }
    case ReplyKind::StopTimeReadBack: {
        const qint32 seconds = readInt32BE(reply, 2);
        // Zero seconds means that no stop is set. The stop date and time then keep their earlier
        // values, and only the enabled flag is cleared.
        task_.stopEnabled = seconds != 0;
        if (seconds != 0) {
            const QDateTime stop = loggerTimeToDateTime(seconds);
            task_.stopDate = stop.date();
            task_.stopTime = stop.time();
        }
        task_.notifyChanged();
        break;
    }
    case ReplyKind::WorkCount:
        if (diagnosticMode_)
            log(language_.text(QStringLiteral("MAIN"), QStringLiteral("cpt_work_times")) + u' ' +
                QString::number(readInt32BE(reply, 2)));
        break;
    case ReplyKind::Var1ReadBack:
        applyVar(reply, true);
        break;
    case ReplyKind::Var2ReadBack:
        applyVar(reply, false);
        break;
    case ReplyKind::WriteParamAck:
    case ReplyKind::WriteVarAck:
        emit writeAcknowledged();
        break;
    case ReplyKind::InfoBlockAck:
        // A separate signal from writeAcknowledged(), because a text is written in several chunks
        // and one acknowledged chunk does not finish the step.
        emit writeChunkAcknowledged();
        break;
    case ReplyKind::LivePressure:
    case ReplyKind::LivePressureNoHistory:
    case ReplyKind::LiveTemperature:
    case ReplyKind::LiveThird: {
        // The reply holds just the value, so the channel has to come from the matched kind.
        const LiveChannel channel = kind == ReplyKind::LivePressure ? LiveChannel::Pressure
                                    : kind == ReplyKind::LivePressureNoHistory
                                        ? LiveChannel::PressureNoHistory
                                    : kind == ReplyKind::LiveTemperature ? LiveChannel::Temperature
                                                                         : LiveChannel::Third;
        emit liveValueReceived(channel, readFloat32BE(reply, 2));
        break;
    }
    case ReplyKind::CombinedLive:
        // Set before the signal goes out, so that receivers already find the combined reading
        // marked as available.
        instrument_.setCombinedReading(true);
        emit combinedLiveReceived(reply);
        break;
    default:
        break;
    }
    return kind;
}

// Identity: the sensor-configuration code tells which channels the logger carries. A code this
// build does not handle advances nothing, so the polling and the task write stay at their step.
bool LoggerReplyProcessor::applyIdentity(const QByteArray& reply) {
    const SensorCodeRule* rule = profile_.sensorCodeRule(quint8(reply.at(kIdentityCodeIndex)));
    // Leaves before anything is touched: an unknown code changes no state, logs nothing and
    // acknowledges nothing.
    if (!rule) return false;
    instrument_.setModelText(language_.text(QStringLiteral("MAIN"), QStringLiteral("machine_name")));
    task_.conductivityAvailable = rule->conductivityOn;
    task_.salinityAvailable = rule->salinityOn;
    // A channel the logger lacks is deselected, but one it carries is not selected here; the
    // earlier choice stands.
    if (!rule->conductivityOn) task_.channels.conductivity = false;
    if (!rule->salinityOn) task_.channels.salinity = false;
    task_.notifyChanged();
    log(language_.text(QStringLiteral("SUB"), rule->channelLogKey));
    instrument_.setSensorConfig(rule->sensorConfig);
    if (rule->restartsLayout) emit layoutRestartRequested();
    // Identity also counts as an acknowledgement for the task write. It comes last, when the
    // availability flags and the sensor configuration are already in place.
    emit writeAcknowledged();
    return true;
}

// Rebuilds the channel choice from nothing, so a bit that is not set deselects its channel. Bits
// 0x12, for example, select pressure and temperature and log "2  5" after the label.
void LoggerReplyProcessor::applyChannels(const QByteArray& reply) {
    const quint8 bits = quint8(reply.at(3));
    RecordingTask::Channels channels;
    QString text = sub("sub_rec_channel_now") + u' ';
    if (bits & kPressureBit) {
        text += u'2';
        channels.pressure = true;
    }
    // In a build that does not read these channels their bits are ignored, and both end up
    // deselected whatever the logger reports.
    if (profile_.readsConductivityChannels) {
        if (bits & kConductivityBit) {
            text += QStringLiteral("  3");
            channels.conductivity = true;
        }
        if (bits & kSalinityBit) {
            text += QStringLiteral("  4");
            channels.salinity = true;
        }
    }
    if (bits & kTemperatureBit) {
        text += QStringLiteral("  5");
        channels.temperature = true;
    }
    task_.channels = channels;
    task_.notifyChanged();
    log(text);
}

void LoggerReplyProcessor::applyWorkState(const QByteArray& reply, bool logged) {
    // Only the value 1 counts as circular; any other byte is taken as not circular.
    const bool circular = quint8(reply.at(2)) == 1;
    instrument_.setCircularUse(circular, sub(circular ? "sub_yes" : "sub_no"));
    task_.circularMemory = circular;
    task_.notifyChanged();

    const quint8 bits = quint8(reply.at(3));
    // The waiting bit is tested first, so a logger that reports both waiting and recording is
    // shown as waiting.
    const char* stateKey = (bits & InstrumentState::kWaitingBit)     ? "sub_now_work_wait"
                           : (bits & InstrumentState::kRecordingBit) ? "sub_now_work_rec"
                                                                     : "sub_now_work_stop";
    const QString field = sub("sub_now_workmode2") + u' ' + sub(stateKey);
    instrument_.setWorkState(bits, field);
    // Only the journal line depends on `logged`; the state above and the page pointer below are
    // updated in either case.
    if (logged) log(sub("sub_now_workmode1") + u' ' + field + u'.');

    const int pointer = readUInt16BE(reply, 5);
    instrument_.setPagePointer(pointer);
    if (diagnosticMode_) log(sub("sub_page_point") + u' ' + QString::number(pointer));
}

void LoggerReplyProcessor::applyMemorySize(const QByteArray& reply) {
    // The top bit is not part of the count and is masked off: a word of 0x8000 becomes 0 and takes
    // the small-memory default, last page 8183.
    const int pageMask = readUInt16BE(reply, 4) & 0x7FFF;
    int lastPage = pageMask;
    if (pageMask == 0)
        lastPage = kSmallMemoryLastPage;
    else if (instrument_.hardwareVersion().startsWith(u'2'))
        lastPage = pageMask - 8; // version 2 boards keep their top pages for themselves
    // The size text is pages times 4096 bytes, for example 8191 * 4096 = 33550336. The
    // large-memory mask has a fixed text instead of the product.
    const QString text = pageMask == InstrumentState::kLargeMemoryMask
                             ? QStringLiteral("268435456")
                             : QString::number(qint64(pageMask) * 4096);
    instrument_.setMemory(pageMask, lastPage, text);
    if (diagnosticMode_)
        log(QStringLiteral("页面总数: ") + QString::number(pageMask + 1) +
            QStringLiteral("  可用存储页面数: ") + QString::number(lastPage + 1));
}

void LoggerReplyProcessor::applyClock(const QByteArray& reply) {
    const qint32 loggerClock = readInt32BE(reply, 2);
    // The PC time is taken while the reply is decoded, so that the two clock values stored
    // together belong to the same moment.
    instrument_.setLoggerClock(loggerClock, secondsSince2000(now_()));
    instrument_.setClockText(timeText(loggerClock));
}

// Both text pages share one layout: up to 64 bytes from index 2, cut at the first 0xFF. An empty
// text is not logged but is still stored, so a blank page clears the identifier or the task name.
void LoggerReplyProcessor::applyInfoBlock(const QByteArray& reply, bool identifier) {
    QByteArray bytes = reply.mid(2, kInfoTextBytes);
    const qsizetype end = bytes.indexOf(char(0xFF));
    if (end >= 0) bytes.truncate(end);
    const QString text = decodeText(bytes);
    if (!text.isEmpty()) log(sub(identifier ? "sub_mac_id" : "sub_mac_note") + u' ' + text + u'.');
    if (identifier) {
        instrument_.setIdentifierText(text);
    } else {
        // The limit counts decoded characters, whereas kInfoTextBytes counts bytes before
        // decoding.
        task_.taskName = text.left(RecordingTask::kTaskNameMaxLength);
        task_.notifyChanged();
    }
}

void LoggerReplyProcessor::applyMaxPressure(const QByteArray& reply) {
    const float kPa = readFloat32BE(reply, 2);
    // A value that does not format leaves the field as it was.
    if (std::isfinite(kPa))
        instrument_.setMaxPressureText(QString::number(double(kPa), 'f', 2) + QStringLiteral("kPa@") +
                                       timeText(readInt32BE(reply, 6)));
}

// The reply does not say which mode it belongs to, so each group that uses a value receives it.
// Value bytes 00 0A 00 3C 04 give an event interval or burst length of 10, a record interval of 60
// and a count of 4.
void LoggerReplyProcessor::applyTiming(const QByteArray& reply) {
    const QString eventInterval = QString::number(readUInt16BE(reply, 2));
    const QString recordInterval = QString::number(readUInt16BE(reply, 4));
    const QString count = QString::number(quint8(reply.at(6)));
    task_.event.eventInterval = eventInterval;
    task_.threshold.eventInterval = eventInterval;
    task_.burst.burstSeconds = eventInterval;
    task_.average.recordInterval = recordInterval;
    task_.event.recordInterval = recordInterval;
    task_.threshold.recordInterval = recordInterval;
    task_.average.averageCount = count;
    task_.event.averageCount = count;
    task_.threshold.averageCount = count;
    task_.notifyChanged();
}

void LoggerReplyProcessor::applyWorkMode(const QByteArray& reply) {
    const int mode = RecordingTask::modeIndexForCode(quint8(reply.at(3)));
    // A code that names no mode keeps the mode chosen before.
    if (mode != RecordingTask::kNoChoice) task_.workMode = mode;
    // This byte is a sample rate in some modes and an event channel in others. Both readings are
    // stored, since they go to different fields: code 2 sets rate index 1 and also the pressure
    // channel. A code that fits neither reading leaves those fields as they were.
    const int code = quint8(reply.at(4));
    if (code >= 1 && code <= 4) {
        task_.continuous.sampleRate = code - 1;
        task_.burst.sampleRate = code - 1;
    }
    if (code == 2) {
        task_.event.eventChannel = kPressureChannel;
        task_.threshold.eventChannel = kPressureChannel;
    } else if (code == 16) {
        task_.event.eventChannel = kTemperatureChannel;
        task_.threshold.eventChannel = kTemperatureChannel;
    }
    task_.notifyChanged();
    // Sent after notifyChanged(), when the mode, rate and channel are all stored, because the page
    // re-applies its mode rules on it.
    task_.notifyWorkModeReadBack();
}

// The unit depends on the event channel held in the task, so the work mode has to be read back
// before the thresholds. A raw 1.5 becomes "150.000" on the pressure channel and "1.500" on the
// temperature channel.
void LoggerReplyProcessor::applyVar(const QByteArray& reply, bool var1) {
    const float raw = readFloat32BE(reply, 2);
    const auto shown = [raw](int channel) {
        // Anything but temperature is scaled, including kNoChoice.
        const float value = channel == kTemperatureChannel ? raw : raw * kPressureThresholdScale;
        return QString::number(double(value), 'f', 3);
    };
    if (var1) {
        // Each group is converted by its own channel, as the two may differ.
        task_.event.var1 = shown(task_.event.eventChannel);
        task_.threshold.var1 = shown(task_.threshold.eventChannel);
    } else {
        // Only the event group has a second threshold.
        task_.event.var2 = shown(task_.event.eventChannel);
    }
    task_.notifyChanged();
}

QString LoggerReplyProcessor::sub(const char* key) const {
    return language_.text(QStringLiteral("SUB"), QString::fromLatin1(key));
}

void LoggerReplyProcessor::log(const QString& line) {
    journal_.append(line);
}

} // namespace pelago
