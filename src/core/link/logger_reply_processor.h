#pragma once

#include "logger_reply_decoders.h"
#include "pending.h"
#include "register_map.h"
#include "reply_matcher.h"
#include "reply_use.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <functional>

namespace pelago {

struct BuildProfile;
class InstrumentState;
class Journal;
class LanguageTable;
class RecordingTask;

// Takes the replies that start with the logger's address: drops the command echo, checks the CRC,
// keeps an incomplete reply until the rest arrives, identifies the reply by the last command and
// its length, decodes it (logger_reply_decoders) and applies the values to the instrument state
// and the task read-back. The running exchange
// learns of each reply through replyMatched and may keep one to itself (its reply use).
class LoggerReplyProcessor : public QObject {
    Q_OBJECT
  public:
    // A reply this long is processed even with a wrong CRC: nothing longer is ever waited for.
    static constexpr qsizetype kForcedLength = 2116;

    LoggerReplyProcessor(const BuildProfile& profile, const LanguageTable& language,
                         InstrumentState& instrument, RecordingTask& task, Journal& journal,
                         QObject* parent = nullptr);

    void setDiagnosticMode(bool on) { diagnosticMode_ = on; }
    bool diagnosticMode() const { return diagnosticMode_; }
    // The PC clock (tests set their own).
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }
    // What the running exchange lets the decoding do with a reply.
    void setReplyUse(std::function<ReplyUse(ReplyKind)> use) { replyUse_ = std::move(use); }

    void process(const QByteArray& reply, const Pending& pending);

    // The beginning of a reply whose CRC did not yet match; the receiver puts it in front of the
    // next chunk.
    const QByteArray& pendingFragment() const { return pendingFragment_; }
    void clearPendingFragment() { pendingFragment_.clear(); }

  signals:
    // Every checked reply, after the instrument state took it.
    void replyMatched(pelago::ReplyKind kind, const QByteArray& reply);
    void liveValueReceived(pelago::LiveChannel channel, float value);
    void combinedLiveReceived(const QByteArray& reply);
    void writeAcknowledged();      // the task write's step is done
    void writeChunkAcknowledged(); // the task write's text chunk is done
    void layoutRestartRequested(); // the task page's channel boxes changed their layout

  private:
    // Returns the kind the exchange gets: an identity this build does not handle is foreign.
    ReplyKind apply(ReplyKind kind, const QByteArray& reply, ReplyUse use);
    bool applyIdentity(const Identity& identity);
    void applyChannels(const RecordedChannels& recorded);
    void applyWorkState(const WorkState& state, bool logged);
    void applyMemorySize(const MemorySize& size);
    void applyClock(const LoggerMoment& clock);
    void applyInfoText(const InfoText& info, bool identifier);
    void applyMaxPressure(const MaxPressure& maximum);
    void applyInterval(const RecordInterval& interval);
    void applyTiming(const TaskTiming& timing);
    void applyWorkMode(const WorkModeCodes& codes);
    void applyStartTime(const LoggerMoment& start);
    void applyStopTime(const LoggerMoment& stop);
    void applyVar(const FloatReading& reading, bool var1);
    QString sub(const char* key) const;
    void log(const QString& line);

    const BuildProfile& profile_;
    const LanguageTable& language_;
    InstrumentState& instrument_;
    RecordingTask& task_;
    Journal& journal_;
    bool diagnosticMode_ = false;
    std::function<QDateTime()> now_;
    std::function<ReplyUse(ReplyKind)> replyUse_;
    QByteArray pendingFragment_;
};

} // namespace pelago
