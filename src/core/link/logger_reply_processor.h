#pragma once

#include "pending.h"
#include "register_map.h"
#include "reply_matcher.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <functional>

namespace pelago {

struct BuildProfile;
class InstrumentState;
class Journal;
class LanguageTable;
class PollingCursor;
class RecordingTask;

// Decodes the replies that start with the logger's address: drops the command echo, checks the
// CRC, keeps an incomplete reply until the rest arrives, identifies the reply by the last command
// and its length, and updates the instrument state, the task read-back and the polling position.
// Exchanges owned elsewhere learn of their replies through the signals.
class LoggerReplyProcessor : public QObject {
    Q_OBJECT
public:
    // A reply this long is processed even with a wrong CRC: nothing longer is ever waited for.
    static constexpr qsizetype kForcedLength = 2116;

    LoggerReplyProcessor(const BuildProfile& profile, const LanguageTable& language, InstrumentState& instrument,
                         RecordingTask& task, PollingCursor& polling, Journal& journal, QObject* parent = nullptr);

    void setDiagnosticMode(bool on) { diagnosticMode_ = on; }
    bool diagnosticMode() const { return diagnosticMode_; }
    // The PC clock (tests set their own).
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }
    // The file-list scan's phase: reading page headers, or waiting for the page pointer.
    void setFileScanProbe(std::function<bool()> readsHeaders, std::function<bool()> waitsForPointer);

    void process(const QByteArray& reply, const Pending& pending);

    // The beginning of a reply whose CRC did not yet match; the receiver puts it in front of the
    // next chunk.
    const QByteArray& pendingFragment() const { return pendingFragment_; }
    void clearPendingFragment() { pendingFragment_.clear(); }

signals:
    void replyMatched(pelago::ReplyKind kind);
    void pageHeaderReceived(const QByteArray& reply);  // 12 bytes, the 8-byte header at 2 to 9
    void scanPointerReceived(const QByteArray& reply); // the work-state reply the scan asked for
    void subPageReceived(const QByteArray& reply);
    void liveValueReceived(pelago::LiveChannel channel, float value);
    void combinedLiveReceived(const QByteArray& reply);
    void writeAcknowledged();      // the task write's step is done
    void writeChunkAcknowledged(); // the task write's text chunk is done
    void formatWaitEnded();        // the logger answers again after formatting
    void layoutRestartRequested(); // the task page's channel boxes changed their layout

private:
    MatchContext matchContext() const;
    void apply(ReplyKind kind, const QByteArray& reply, const Pending& pending);
    void applyIdentity(const QByteArray& reply);
    void applyChannels(const QByteArray& reply);
    void applyWorkState(const QByteArray& reply);
    void applyMemorySize(const QByteArray& reply);
    void applyClock(const QByteArray& reply);
    void applyInfoBlock(const QByteArray& reply, bool identifier);
    void applyMaxPressure(const QByteArray& reply);
    void applyTiming(const QByteArray& reply);
    void applyWorkMode(const QByteArray& reply);
    void applyVar(const QByteArray& reply, bool var1);
    QString sub(const char* key) const;
    void log(const QString& line);

    const BuildProfile& profile_;
    const LanguageTable& language_;
    InstrumentState& instrument_;
    RecordingTask& task_;
    PollingCursor& polling_;
    Journal& journal_;
    bool diagnosticMode_ = false;
    std::function<QDateTime()> now_;
    std::function<bool()> scanReadsHeaders_;
    std::function<bool()> scanWaitsForPointer_;
    QByteArray pendingFragment_;
};

} // namespace pelago
