/*
 * Takes a received chunk from raw bytes to changed state. process() strips the echo, holds back an
 * unfinished reply, has the rest matched against the pending command and asks the running exchange
 * whether it wants the reply for itself. If not, apply() picks the decoder for the kind and hands
 * the values to one of the apply methods, which write to the instrument state or the task;
 * replyMatched goes out last. Some steps build on earlier replies: the memory size uses the
 * hardware version, and the thresholds use the event channel that the work mode sets.
 */
#include "logger_reply_processor.h"

#include "command_echo.h"
#include "frame_builder.h"
#include "instrument_state.h"
#include "recording_task.h"

#include "common/logger_time.h"
#include "lang/language_table.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

#include <cmath>

namespace pelago {

namespace {

constexpr int kSmallMemoryLastPage = 8183; // a logger reporting no page count

// Thresholds on the pressure channel travel in hundreds of kPa.
constexpr int kPressureChannel = 0;
constexpr int kTemperatureChannel = 1;
constexpr float kPressureThresholdScale = 100.0f;

} // namespace

// The five collaborators are held by reference and must outlive the processor. replyUse_ stays
// empty until setReplyUse() is called, which process() allows for.
LoggerReplyProcessor::LoggerReplyProcessor(const BuildProfile& profile, const LanguageTable& language,
                                           InstrumentState& instrument, RecordingTask& task, Journal& journal,
                                           QObject* parent)
    : QObject(parent), profile_(profile), language_(language), instrument_(instrument), task_(task),
      journal_(journal), now_([] { return QDateTime::currentDateTime(); }) {}

// Each call either stores a fragment and stays silent or ends in exactly one replyMatched. The
// chunk must already begin with the previous fragment, because nothing is joined here.
void LoggerReplyProcessor::process(const QByteArray& received, const Pending& pending) {
    // Half-duplex cables and adapters echo the command, sometimes twice.
    const QByteArray reply = dropEcho(dropEcho(received, pending.lastCommand), pending.lastCommand);

    // A matching CRC is the sign that the reply is complete, so whatever was held back is now used
    // up.
    if (hasLoggerCrc(reply)) {
        pendingFragment_.clear();
    } else if (reply.size() < kForcedLength) {
        // Replaces the former fragment rather than adding to it, since the reply already contains
        // those bytes. The echo is gone from what is stored.
        pendingFragment_ = reply; // the rest is still on its way
        return;
    } else {
        // Nothing longer is ever expected: take it as it is and start afresh.
        pendingFragment_.clear();
    }

    const ReplyKind kind = matchLoggerReply(reply, pending);
    // Calling an empty std::function would throw, so without a running exchange's choice the reply
    // is simply applied.
    const ReplyUse use = replyUse_ ? replyUse_(kind) : ReplyUse::Apply;
    // apply() runs while the signal's arguments are evaluated, so receivers find the state already
    // updated. A reply the exchange owns skips it and changes nothing here. The kind that goes out
    // is the one apply() returns, which can differ from the matched one for an identity.
    emit replyMatched(use == ReplyUse::Own ? kind : apply(kind, reply, use), reply);
}

// A reply that its decoder rejects changes no state, but its kind is still returned, so the
// exchange hears of it all the same. The identity is the exception and turns into ForeignIdentity.
// The reply use matters only for the work state, where it decides whether the state is logged.
ReplyKind LoggerReplyProcessor::apply(ReplyKind kind, const QByteArray& reply, ReplyUse use) {
    switch (kind) {
    case ReplyKind::Wake:
        emit writeAcknowledged();
        break;
    case ReplyKind::Identity: {
        const std::optional<Identity> identity = decodeIdentity(reply);
        // Bytes that do not decode and a code without a rule end the same way, and neither
        // acknowledges a write step.
        if (!identity || !applyIdentity(*identity)) return ReplyKind::ForeignIdentity;
        break;
    }
    case ReplyKind::Channels:
        if (const auto channels = decodeChannels(reply)) applyChannels(*channels);
        break;
    case ReplyKind::WorkState:
        if (const auto state = decodeWorkState(reply)) applyWorkState(*state, use == ReplyUse::Apply);
        break;
    case ReplyKind::Clock:
        if (const auto clock = decodeMoment(reply)) applyClock(*clock);
        break;
    case ReplyKind::MemorySize:
        if (const auto size = decodeMemorySize(reply)) applyMemorySize(*size);
        break;
    case ReplyKind::IdentifierBlock:
        if (const auto text = decodeInfoText(reply)) applyInfoText(*text, true);
        break;
    case ReplyKind::NoteBlock:
        if (const auto text = decodeInfoText(reply)) applyInfoText(*text, false);
        break;
    case ReplyKind::MaxPressure:
        if (const auto maximum = decodeMaxPressure(reply)) applyMaxPressure(*maximum);
        break;
    case ReplyKind::IntervalReadBack:
        if (const auto interval = decodeInterval(reply)) applyInterval(*interval);
        break;
    case ReplyKind::TimingReadBack:
        if (const auto timing = decodeTiming(reply)) applyTiming(*timing);
        break;
    case ReplyKind::WorkModeReadBack:
        if (const auto codes = decodeWorkMode(reply)) applyWorkMode(*codes);
        break;
    case ReplyKind::StartTimeReadBack:
        if (const auto start = decodeMoment(reply)) applyStartTime(*start);
        break;
    case ReplyKind::StopTimeReadBack:
        if (const auto stop = decodeMoment(reply)) applyStopTime(*stop);
        break;
    case ReplyKind::WorkCount:
        // The count goes to the journal only, and only in diagnostic mode.
        if (const auto count = decodeWorkCount(reply); count && diagnosticMode_)
            log(language_.text(QStringLiteral("MAIN"), QStringLiteral("cpt_work_times")) + u' ' +
                QString::number(count->samples));
        break;
    case ReplyKind::Var1ReadBack:
        if (const auto value = decodeVar(reply)) applyVar(*value, true);
        break;
    case ReplyKind::Var2ReadBack:
        if (const auto value = decodeVar(reply)) applyVar(*value, false);
        break;
    case ReplyKind::WriteParamAck:
    case ReplyKind::WriteVarAck:
        emit writeAcknowledged();
        break;
    case ReplyKind::InfoBlockAck:
        emit writeChunkAcknowledged();
        break;
    // The four live kinds share one format and differ only in the channel they are reported under.
    // The value is passed on by signal and not stored here.
    case ReplyKind::LivePressure:
    case ReplyKind::LivePressureNoHistory:
    case ReplyKind::LiveTemperature:
    case ReplyKind::LiveThird: {
        const LiveChannel channel = kind == ReplyKind::LivePressure ? LiveChannel::Pressure
                                    : kind == ReplyKind::LivePressureNoHistory
                                        ? LiveChannel::PressureNoHistory
                                    : kind == ReplyKind::LiveTemperature ? LiveChannel::Temperature
                                                                         : LiveChannel::Third;
        if (const auto value = decodeLiveValue(reply)) emit liveValueReceived(channel, value->value);
        break;
    }
    case ReplyKind::CombinedLive:
        // The reading's scale depends on the firmware version: the live readings decode it.
        instrument_.setCombinedReading(true);
        // Sent after the flag is set, with the bytes still undecoded.
        emit combinedLiveReceived(reply);
        break;
    // Kinds without values to apply go back to the exchange unchanged.
    default:
        break;
    }
    return kind;
}

// A code this build does not handle advances nothing, so the polling and the task write stay at
// their step.
bool LoggerReplyProcessor::applyIdentity(const Identity& identity) {
    // The rule is looked up before anything is written, so an unknown code leaves instrument and
    // task as they were.
    const SensorCodeRule* rule = profile_.sensorCodeRule(identity.sensorCode);
    if (!rule) return false;
    instrument_.setModelText(language_.text(QStringLiteral("MAIN"), QStringLiteral("machine_name")));
    task_.conductivityAvailable = rule->conductivityOn;
    task_.salinityAvailable = rule->salinityOn;
    // A missing sensor clears its channel choice, but a present one does not set it: the choice
    // made before stays. This keeps a channel from being selected while it is unavailable.
    if (!rule->conductivityOn) task_.channels.conductivity = false;
    if (!rule->salinityOn) task_.channels.salinity = false;
    task_.notifyChanged();
    log(language_.text(QStringLiteral("SUB"), rule->channelLogKey));
    instrument_.setSensorConfig(rule->sensorConfig);
    // Comes after the availability flags and the sensor configuration are stored, so a page that
    // rebuilds its boxes reads the new values.
    if (rule->restartsLayout) emit layoutRestartRequested();
    emit writeAcknowledged();
    return true;
}

// Builds a fresh channel set and assigns it whole, so nothing of the former choice survives. The
// journal line names channels by number: with bits 0x1E it lists 2, 3, 4 and 5, but only 2 and 5
// in a build that does not read the conductivity channels.
void LoggerReplyProcessor::applyChannels(const RecordedChannels& recorded) {
    RecordingTask::Channels channels;
    QString text = sub("sub_rec_channel_now") + u' ';
    if (recorded.pressure) {
        text += u'2';
        channels.pressure = true;
    }
    if (profile_.readsConductivityChannels) {
        if (recorded.conductivity) {
            text += QStringLiteral("  3");
            channels.conductivity = true;
        }
        if (recorded.salinity) {
            text += QStringLiteral("  4");
            channels.salinity = true;
        }
    }
    if (recorded.temperature) {
        text += QStringLiteral("  5");
        channels.temperature = true;
    }
    task_.channels = channels;
    task_.notifyChanged();
    log(text);
}

// Passes the circular flag to both the instrument and the task, which each keep their own copy.
// With `logged` false the state is still stored and only its journal line is left out; the page
// pointer line depends on diagnostic mode alone.
void LoggerReplyProcessor::applyWorkState(const WorkState& state, bool logged) {
    instrument_.setCircularUse(state.circular, sub(state.circular ? "sub_yes" : "sub_no"));
    task_.circularMemory = state.circular;
    task_.notifyChanged();

    // The waiting bit is tested first and wins: bits of 0x60 have both set and show the waiting
    // text.
    const char* stateKey = (state.bits & InstrumentState::kWaitingBit)     ? "sub_now_work_wait"
                           : (state.bits & InstrumentState::kRecordingBit) ? "sub_now_work_rec"
                                                                           : "sub_now_work_stop";
    const QString field = sub("sub_now_workmode2") + u' ' + sub(stateKey);
    instrument_.setWorkState(state.bits, field);
    if (logged) log(sub("sub_now_workmode1") + u' ' + field + u'.');

    instrument_.setPagePointer(state.pagePointer);
    if (diagnosticMode_) log(sub("sub_page_point") + u' ' + QString::number(state.pagePointer));
}

// The hardware version must be set before this runs, since an empty one does not start with 2 and
// no pages are held back. For example, a mask of 16383 on a version 2 board gives 16375 as the
// last page and a text of 16383 * 4096 = 67104768. A mask of 0 takes the fixed last page whatever
// the version.
void LoggerReplyProcessor::applyMemorySize(const MemorySize& size) {
    const int pageMask = size.pageMask;
    int lastPage = pageMask;
    if (pageMask == 0)
        lastPage = kSmallMemoryLastPage;
    else if (instrument_.hardwareVersion().startsWith(u'2'))
        lastPage = pageMask - 8; // version 2 boards keep their top pages for themselves
    // The full mask shows a fixed figure; the product would give 134213632.
    const QString text = pageMask == InstrumentState::kLargeMemoryMask
                             ? QStringLiteral("268435456")
                             : QString::number(qint64(pageMask) * 4096);
    instrument_.setMemory(pageMask, lastPage, text);
    // Pages count from 0, so a mask of 16383 is logged as 16384 pages.
    if (diagnosticMode_)
        log(QStringLiteral("页面总数: ") + QString::number(pageMask + 1) +
            QStringLiteral("  可用存储页面数: ") + QString::number(lastPage + 1));
}

// The PC time is taken in the same step as the logger's, so the stored pair can be compared to
// tell how far the two clocks are apart.
void LoggerReplyProcessor::applyClock(const LoggerMoment& clock) {
    instrument_.setLoggerClock(clock.seconds, secondsSince2000(now_()));
    instrument_.setClockText(timeText(clock.seconds));
}

// An empty text is not logged but is still stored, so it wipes the old identifier or task name. A
// task name is cut to the length the task allows.
void LoggerReplyProcessor::applyInfoText(const InfoText& info, bool identifier) {
    const QString& text = info.text;
    if (!text.isEmpty()) log(sub(identifier ? "sub_mac_id" : "sub_mac_note") + u' ' + text + u'.');
    if (identifier) {
        instrument_.setIdentifierText(text);
    } else {
        task_.taskName = text.left(RecordingTask::kTaskNameMaxLength);
        task_.notifyChanged();
    }
}

// A reading of 1234.5 shows as 1234.50kPa@ followed by its time. Four FF bytes are NaN as a float
// and change nothing.
void LoggerReplyProcessor::applyMaxPressure(const MaxPressure& maximum) {
    // A value that does not format leaves the field as it was.
    if (std::isfinite(maximum.kPa))
        instrument_.setMaxPressureText(QString::number(double(maximum.kPa), 'f', 2) + QStringLiteral("kPa@") +
                                       timeText(maximum.atSeconds));
}

// One parameter serves two modes, and the reply does not say which is active, so both fields are
// filled.
void LoggerReplyProcessor::applyInterval(const RecordInterval& interval) {
    const QString seconds = QString::number(interval.seconds);
    task_.interval.recordInterval = seconds;
    task_.burst.pauseSeconds = seconds;
    task_.notifyChanged();
}

// The same three numbers fill the fields of each mode that uses them. With 5, 60 and 4 the event
// interval and the burst length become 5, the record interval 60 and the average count 4.
void LoggerReplyProcessor::applyTiming(const TaskTiming& timing) {
    const QString eventInterval = QString::number(timing.eventInterval);
    const QString recordInterval = QString::number(timing.recordInterval);
    const QString count = QString::number(timing.averageCount);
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

// An unknown mode code leaves the chosen mode alone, yet the second byte is still applied. That
// byte is a rate or a channel depending on the mode, so it is read both ways: 2 selects sample
// rate index 1 and also the pressure channel, while 16 selects only the temperature channel.
void LoggerReplyProcessor::applyWorkMode(const WorkModeCodes& codes) {
    const int mode = RecordingTask::modeIndexForCode(codes.mode);
    if (mode != RecordingTask::kNoChoice) task_.workMode = mode;
    const int code = codes.rateOrChannel;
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
    // Follows the general notice, when the mode, rate and channel are all in place.
    task_.notifyWorkModeReadBack();
}

void LoggerReplyProcessor::applyStartTime(const LoggerMoment& start) {
    const QDateTime moment = loggerTimeToDateTime(start.seconds);
    task_.startDate = moment.date();
    task_.startTime = moment.time();
    task_.notifyChanged();
}

// A stop of 0 is a task without one.
void LoggerReplyProcessor::applyStopTime(const LoggerMoment& stop) {
    task_.stopEnabled = stop.seconds != 0;
    // Without a stop the old date and time stay in the task, with stopEnabled telling that they do
    // not count. Converting the 0 would put the start of 2000 there.
    if (stop.seconds != 0) {
        const QDateTime moment = loggerTimeToDateTime(stop.seconds);
        task_.stopDate = moment.date();
        task_.stopTime = moment.time();
    }
    task_.notifyChanged();
}

// Scales by the event channel the task holds at this moment, so the work mode must be read back
// first; a later channel change does not rescale the text. A raw 1.5 becomes 150.000 for pressure
// and 1.500 for temperature. Any channel other than temperature is scaled as pressure.
void LoggerReplyProcessor::applyVar(const FloatReading& reading, bool var1) {
    const float raw = reading.value;
    const auto shown = [raw](int channel) {
        const float value = channel == kTemperatureChannel ? raw : raw * kPressureThresholdScale;
        return QString::number(double(value), 'f', 3);
    };
    // Event and threshold modes each keep their own channel, so the same raw value may yield two
    // different texts. The second value belongs to the event mode alone.
    if (var1) {
        task_.event.var1 = shown(task_.event.eventChannel);
        task_.threshold.var1 = shown(task_.threshold.eventChannel);
    } else {
        task_.event.var2 = shown(task_.event.eventChannel);
    }
    task_.notifyChanged();
}

// fromLatin1 suffices because the keys passed in are plain ASCII literals.
QString LoggerReplyProcessor::sub(const char* key) const {
    return language_.text(QStringLiteral("SUB"), QString::fromLatin1(key));
}

void LoggerReplyProcessor::log(const QString& line) {
    journal_.append(line);
}

} // namespace pelago
