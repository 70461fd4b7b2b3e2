#pragma once

#include "clock_check.h"
#include "clock_correction.h"
#include "clock_setting.h"
#include "cond_coefficients_read.h"
#include "cond_coefficients_write.h"
#include "connection_sequence.h"
#include "exchange_runner.h"
#include "format_wait.h"
#include "frame_sequence.h"
#include "link/connection_state.h"
#include "link/instrument_state.h"
#include "link/logger_link.h"
#include "link/logger_reply_processor.h"
#include "link/recording_task.h"
#include "link/reply_chunker.h"
#include "link/reply_receiver.h"
#include "link_status.h"
#include "port_scan.h"
#include "single_frame.h"
#include "stop_recording.h"

#include <QTimer>

namespace pelago {

struct AppSettings;
struct BuildProfile;
class Journal;
class LanguageTable;
class Transport;

// One connection to the logger and everything that drives it: the transport with its chunker, the
// link, reply reception and processing, the instrument state, the exchange runner with the link's
// own exchanges, the clock check and the port search. The window, the command line and the tests
// all use it.
class Session : public QObject {
    Q_OBJECT
  public:
    static constexpr int kOpenSettleMs = 200;     // after opening a port by hand
    static constexpr int kAdapterGoodbyeMs = 360; // after telling the adapter to disconnect
    static constexpr int kLostPortGraceS = 30;

    Session(const BuildProfile& profile, const AppSettings& settings, const LanguageTable& language,
            Journal& journal, Transport& transport, QObject* parent = nullptr);

    // Manual connection on `port` at `baud` (the connect button).
    void connectManual(const QString& port, const QString& baudText);
    // The disconnect button; `done` runs once the port is closed.
    void disconnectLogger();
    // Closes the port at once, without a word to the adapter (the language switch).
    void closePort();
    // Nothing more goes to the logger: no exchange, no clock check (the port stays open).
    void quiet();
    // Closing the program: say goodbye to the adapter, wait, close.
    void shutDown();
    // The automatic box was ticked or unticked.
    void setAutomatic(bool on);
    bool isAutomatic() const { return automatic_; }
    // The one-second housekeeping duties of the link.
    void secondElapsed();
    void clearInstrumentView();
    // Direct clock setting (double-click on the clock field).
    void setLoggerClockNow();
    // Reads the whole logger again (the connection sequence from its first step).
    void startConnectionSequence();
    // Starts over with the held port as after a manual connection: a blank view, the identity asked,
    // the automatic search off, the connection sequence.
    void readLoggerAgain();
    // Waits for the logger to answer after a memory format.
    void startFormatWait();
    void startCondCoefficientsRead();
    // Writes a conductivity calibration frame (complete with its CRC); see condCoefficientsWrite().
    void startCondCoefficientsWrite(const QByteArray& frame);
    // Sends frames the logger does not answer, each after its pause (the diagnostic lamp).
    void sendFrames(const TimedFrames& frames);
    void setDiagnosticMode(bool on);
    // Takes the high-speed offer back (the live display was switched).
    void hideHighSpeedButton() { emit highSpeedButtonHidden(); }
    bool diagnosticMode() const { return diagnosticMode_; }
    void setClock(std::function<QDateTime()> now);

    // The exchanges on the line: one at a time, never two questions at once (see ExchangeRunner).
    // run() is refused while the line is lent.
    bool run(Exchange& exchange) { return runner_.start(exchange); }
    bool isBusy() const { return runner_.isActive(); }
    bool isRunning(const Exchange& exchange) const { return runner_.isRunning(exchange); }
    // An unanswered command still holds the line.
    bool lineHeld() const { return runner_.lineHeld(); }
    // Lets the running exchange go on where it paused (the download page shown again).
    void resumeExchanges() { runner_.resume(); }
    // One step of the exchanges' clock, and what arrived handed on without the line's quiet time:
    // for drivers that carry the line themselves instead of waiting on timers.
    void tick() { runner_.tick(); }
    void flushReceived() { chunker_.flush(); }
    // The high-speed download expects raw blocks while this says so.
    void setFastBlockProbe(std::function<bool()> expected) {
        receiver_.setFastBlockProbe(std::move(expected));
    }
    ConnectionState& connection() { return connection_; }
    InstrumentState& instrument() { return instrument_; }
    RecordingTask& task() { return task_; }
    ConnectionSequence& connectionSequence() { return sequence_; }
    StopRecording& stopRecording() { return stopRecording_; }
    FormatWait& formatWait() { return formatWait_; }
    CondCoefficientsWrite& condCoefficientsWrite() { return condWrite_; }
    ClockCheck& clockCheck() { return clockCheck_; }
    PortScan& portScan() { return portScan_; }
    LinkStatus& status() { return status_; }
    int secondsHeld() const { return secondsHeld_; }

    // The length of the reply a command brings, when it is known (0 otherwise): such a reply is
    // handed on as soon as it is complete instead of after the line's quiet time.
    using ReplyLengthRule = std::function<qsizetype(const QByteArray& frame)>;
    void setReplyLengthRule(ReplyLengthRule rule) { replyLength_ = std::move(rule); }

    // Starts the automatic search's timer (once, at the end of start-up).
    void startPortScan();

    // Lends the whole line (the firmware boot loader): nothing else runs until the lease is given
    // back. Null while it is lent already or no logger is connected.
    std::unique_ptr<LineLease> lendLine();
    bool isLineLent() const { return runner_.isLent(); }
    bool isPortOpen() const { return runner_.isPortOpen(); }

  signals:
    void loggerFound(const QString& port);
    void foreignLoggerAnswered(quint8 sensorCode);
    void connectionLost();
    void automaticChanged(bool on);
    void highSpeedButtonHidden();
    void fileListScanRequested();
    void instrumentViewCleared();
    void transientMessageCleared();
    void lineLentChanged(bool lent);
    // An exchange started or the last one ended.
    void busyChanged(bool busy);
    // Every frame that went out, and every reply once typed (for measuring the line).
    void frameSent(const QByteArray& frame);
    void replyMatched(pelago::ReplyKind kind, const QByteArray& reply);
    // Replies that other parts take whoever asked for them.
    void liveValueReceived(pelago::LiveChannel channel, float value);
    void combinedLiveReceived(const QByteArray& reply);
    void condCoefficientsReceived(const QList<float>& coefficients);
    void fastStreamReceived(const QByteArray& chunk);
    // Once per connection, after the exchange has taken the supply reply.
    void lowBatteryWarning(const QString& message);

  private:
    void onLoggerFound();
    void onChunk(const QByteArray& chunk);
    void autoConnectTick();
    void checkLostPort();
    // The port went away (an error, or its device is gone): the search takes over again.
    void loseConnection();
    bool heldPortPresent() const;
    QString comlink(const char* key) const;

    const BuildProfile& profile_;
    const AppSettings& settings_;
    const LanguageTable& language_;
    Journal& journal_;
    Transport& transport_;
    ReplyChunker chunker_;
    LoggerLink link_;
    ConnectionState connection_;
    InstrumentState instrument_;
    RecordingTask task_;
    LoggerReplyProcessor processor_;
    ReplyReceiver receiver_;
    ExchangeRunner runner_;
    ConnectionSequence sequence_;
    StopRecording stopRecording_;
    ClockSetting clockSetting_;
    ClockCorrection clockCorrection_;
    FormatWait formatWait_;
    CondCoefficientsRead condRead_;
    CondCoefficientsWrite condWrite_;
    ClockCheck clockCheck_;
    SingleFrame extraIdentify_;
    SingleFrame goodbye_;
    SingleFrame clockReadBack_;
    FrameSequence serviceFrames_;
    LinkStatus status_;
    PortScan portScan_;
    QTimer clockCheckTimer_;
    QTimer scanTimer_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    ReplyLengthRule replyLength_;
    bool automatic_ = false;
    bool diagnosticMode_ = false;
    int secondsRunning_ = 0;
    int secondsHeld_ = 0;
};

} // namespace pelago
