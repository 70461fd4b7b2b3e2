#pragma once

#include "session/acknowledged_write.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

namespace pelago {

class Journal;
class LanguageTable;
class Session;

// Writes the recording task into the logger: stops its current task, writes every parameter, the
// task name and identifier pages two bytes at a time, starts the new task, archives it as a task
// file and lets the logger's state be read back. A step's frame goes out again every sixth tick
// until the logger acknowledges it; a step left unacknowledged for 20 s, a lost port or cancel()
// ends the write unfinished (the logger may then be left stopped).
class TaskWrite : public QObject, public AcknowledgedWrite {
    Q_OBJECT
  public:
    static constexpr int kIdentify = 100;
    static constexpr int kWake = 101;
    static constexpr int kStopTask = 102;
    static constexpr int kInterval = 103;
    static constexpr int kTiming = 104;
    static constexpr int kWorkMode = 105;
    static constexpr int kVar1 = 106;
    static constexpr int kVar2 = 107;
    static constexpr int kCircular = 108;
    static constexpr int kChannels = 109;
    static constexpr int kClock = 110;
    static constexpr int kStart = 111;
    static constexpr int kStop = 112;
    static constexpr int kNamePage = 113;
    static constexpr int kIdentifierPage = 114;
    static constexpr int kStartTask = 115;
    static constexpr int kFinish = 116;

    enum class Outcome { Written, TimedOut, PortLost, Cancelled };
    Q_ENUM(Outcome)

    TaskWrite(Session& session, const LanguageTable& language, Journal& journal, QObject* parent = nullptr);

    // Where written tasks are archived (the task file is skipped while empty).
    void setTaskFileFolder(const QString& folder) { taskFileFolder_ = folder; }
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    // Writes the session's task (already validated) and queues the exchange; the log notes when.
    void start();
    // Gives up the write; the logger may be left stopped.
    void cancel();
    bool isWriting() const { return writing_; }

    int progress() const { return progress_; }
    int chunkIndex() const { return chunk_; }
    // The archive written at the last step (empty when none was written).
    QString taskFilePath() const { return taskFilePath_; }

  signals:
    // Percent done and the same as a text ("33%").
    void progressChanged(int percent, const QString& text);
    // The write ended: written (the read-back of the logger's state follows), or not with a text
    // for the user.
    void finished(TaskWrite::Outcome outcome, const QString& message);

  protected:
    // Carries out the current step; steps with nothing to send are passed over at once.
    void carryOut() override;
    void giveUp() override { fail(Outcome::TimedOut); }
    void react(ReplyKind kind, const QByteArray& reply) override;

  private:
    bool sendStep();
    void sendChunk(const QByteArray& text, quint8 page);
    void finish();
    void fail(Outcome outcome);
    void setProgress(int percent);

    Session& session_;
    const LanguageTable& language_;
    Journal& journal_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    QString taskFileFolder_;
    QString taskFilePath_;
    int chunk_ = 0;
    int progress_ = 0;
    bool writing_ = false;
};

} // namespace pelago
