#pragma once

#include "register_reply_assembler.h"
#include "register_reply_decoders.h"
#include "reply_matcher.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <functional>

namespace pelago {

struct BuildProfile;
struct ConnectionState;
class InstrumentState;
class Journal;
class LanguageTable;
class LoggerLink;
class LoggerReplyProcessor;
class RecordingTask;

// Takes each received chunk and decides which conversation it belongs to: a
// high-speed block, the port search, the Bluetooth adapter, the fast-baud answer, a logger frame
// (joined with an earlier fragment when needed, then handled by LoggerReplyProcessor) or a
// register reply, decoded by register_reply_decoders and applied here with the battery policy. The first
// branch that takes a chunk ends its handling.
class ReplyReceiver : public QObject {
    Q_OBJECT
  public:
    ReplyReceiver(const BuildProfile& profile, const LanguageTable& language, LoggerLink& link,
                  LoggerReplyProcessor& processor, const ConnectionState& connection,
                  InstrumentState& instrument, RecordingTask& task, Journal& journal,
                  QObject* parent = nullptr);

    void setDiagnosticMode(bool on);
    // A high-speed block is expected (its index is 0 to 256).
    void setFastBlockProbe(std::function<bool()> expected) { fastBlockExpected_ = std::move(expected); }

    void onReceive(const QByteArray& chunk);
    // A new connection: the low-battery warning may be shown again.
    void startConnection() { lowBatteryWarned_ = false; }

    const QByteArray& lastReply() const { return lastReply_; }

  signals:
    // A valid identity answered the search while no port was held.
    void loggerFound();
    // An identity with a sensor code this build does not serve answered the search.
    void foreignLoggerAnswered(quint8 sensorCode);
    // A Bluetooth adapter's text during its dialogue.
    void adapterTextReceived(const QByteArray& chunk);
    void fastStreamReceived(const QByteArray& chunk);
    // A register reply or the fast-baud answer, typed, after the instrument state took it.
    void replyMatched(pelago::ReplyKind kind, const QByteArray& reply);
    // Every logger frame reply, after it was processed (ends the wait after a memory format).
    void loggerReplyHandled();
    // Six coefficients; the first equal to -500 means "not used".
    void condCoefficientsReceived(const QList<float>& coefficients);
    void calibrationWriteAcknowledged();
    // Once per connection, after the exchange has taken the supply reply.
    void lowBatteryWarning(const QString& message);

  private:
    bool takeSearchReply(QByteArray& chunk);
    void noteAdapterText(const QByteArray& chunk);
    bool takeFastBaudReply(const QByteArray& chunk);
    void processRegisterReply(const QByteArray& chunk);
    // Decodes the reply to the register asked for and applies it; `lowBattery` is set when the
    // internal cell is nearly empty.
    ReplyKind applyRegisterReply(const QByteArray& lastCommand, const QByteArray& reply, bool& lowBattery);
    void applyWorkCounter(const WorkCounter& counter);
    // True when the internal cell is nearly empty.
    bool applySupply(const SupplyReading& supply);
    void reportBattery(int percent);
    void log(const QString& line);

    const BuildProfile& profile_;
    const LanguageTable& language_;
    LoggerLink& link_;
    LoggerReplyProcessor& processor_;
    const ConnectionState& connection_;
    InstrumentState& instrument_;
    RecordingTask& task_;
    Journal& journal_;
    bool diagnosticMode_ = false;
    std::function<bool()> fastBlockExpected_;
    QByteArray lastReply_;
    bool lowBatteryWarned_ = false;
    RegisterReplyAssembler registerReply_;
};

} // namespace pelago
