/*
 * Carries a task into the logger as a chain of numbered steps, each sent and then held until its
 * reply arrives. start() sets the first step and hands the exchange to the session; carryOut()
 * sends the current step or passes over it, and react() moves on when the expected kind of reply
 * comes. The write ends in finish() or fail(), which both clear writing_, start a read-back where
 * the connection allows it, and emit finished. chunk_ is the position inside a text page and must
 * be 0 when a page begins.
 */
#include "task_write.h"

#include "task_file.h"
#include "task_frames.h"

#include "lang/language_table.h"
#include "link/command_set.h"
#include "session/session.h"
#include "shell/journal.h"

namespace pelago {

namespace {

int progressFor(int step) {
    // Indexed by distance from kIdentify: kInterval is 103, index 3, so 33 percent. The table has
    // one entry for each step up to kFinish, so a new step needs its own entry or later
    // percentages shift.
    static constexpr int kPercent[] = {10, 15, 22, 33, 37, 41, 45, 50, 53, 60, 63, 65, 68, 79, 85, 96, 100};
    const int index = step - TaskWrite::kIdentify;
    return index >= 0 && index < int(std::size(kPercent)) ? kPercent[index] : 0;
}

} // namespace

TaskWrite::TaskWrite(Session& session, const LanguageTable& language, Journal& journal, QObject* parent)
    : QObject(parent), session_(session), language_(language), journal_(journal) {
    connect(&session_, &Session::connectionLost, this, [this] {
        // With no write under way a lost port is ignored, so finished is not emitted for a write
        // that never ran.
        if (writing_) fail(Outcome::PortLost);
    });
    // Anything else that stops the exchange from outside (a disconnect, a new connection) ends
    // the write as a lost port does.
    connect(&session_, &Session::busyChanged, this, [this](bool active) {
        if (!active && writing_ && !isRunning()) fail(Outcome::PortLost);
    });
}

void TaskWrite::start() {
    taskFilePath_.clear();
    writing_ = true;
    chunk_ = 0;
    begin(kIdentify);
    journal_.append(
        language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_user_writesettom")) + u'(' +
        now_().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(")."));
    setProgress(0);
    session_.run(*this);
}

void TaskWrite::cancel() {
    if (writing_) fail(Outcome::Cancelled);
}

void TaskWrite::carryOut() {
    while (isRunning()) {
        // True means the step is waiting for a reply or the write has finished; false means
        // nothing to send, and the next step is tried in the same pass.
        if (sendStep()) return;
        goTo(step() + 1);
    }
}

bool TaskWrite::sendStep() {
    // Taken from the session at each call, not copied in start(), so a change made during the
    // write reaches the frames still to be built.
    RecordingTask& task = session_.task();
    const QDateTime now = now_();
    QByteArray frame;
    switch (step()) {
    case kIdentify:
        frame = command::identify();
        break;
    case kWake:
        frame = command::wake();
        break;
    case kStopTask:
        frame = command::stopRecording();
        break;
    case kInterval: {
        // Read before the frame is built, because interval() may fill the field and the change
        // would then go unnoticed.
        const bool empty = task.interval.recordInterval.isEmpty();
        frame = task_frames::interval(task);
        if (empty) task.notifyChanged(); // the page shows the 600 s sent
        break;
    }
    case kTiming:
        frame = task_frames::timing(task);
        break;
    case kWorkMode:
        frame = task_frames::workMode(task);
        break;
    case kVar1:
        frame = task_frames::var1(task);
        break;
    case kVar2:
        frame = task_frames::var2(task);
        break;
    case kCircular:
        frame = task_frames::circularMemory(task);
        break;
    case kChannels:
        frame = task_frames::channels(task);
        break;
    case kClock:
        if (!task.syncClock) return false;
        frame = command::setClock(now);
        break;
    case kStart:
        frame = task_frames::startMoment(task, now);
        break;
    case kStop:
        // Done before the early return, so the name page begins at its first frame even when the
        // stop step is passed over.
        chunk_ = 0;
        if (!task.stopAvailable) return false;
        frame = task_frames::stopMoment(task);
        break;
    case kNamePage:
    case kIdentifierPage: {
        const bool name = step() == kNamePage;
        const QString text = name ? task.taskName : session_.instrument().identifierText();
        if (text.isEmpty()) return false;
        // The full list is rebuilt on each call and chunk_ picks one frame from it, so the text
        // should stay the same while its page is being written.
        const QList<QByteArray> frames = command::writeInfoBlockFrames(
            name ? InfoBlock::Note : InfoBlock::Identifier, session_.instrument().pageMask(),
            task_frames::utf8Cut(text, task_frames::kPageTextBytes));
        // Reached after the last frame is acknowledged. With three frames, chunk_ goes 0, 1, 2,
        // and at 3 it returns to 0 for the next page and the step is left.
        if (chunk_ >= frames.size()) {
            chunk_ = 0;
            return false;
        }
        frame = frames.at(chunk_);
        break;
    }
    case kStartTask:
        frame = command::startTask();
        break;
    // Reached at kFinish, which sends nothing; returning true stops the loop in carryOut().
    default:
        setProgress(progressFor(kFinish));
        finish();
        return true;
    }
    setProgress(progressFor(step()));
    send(frame, 0);
    return true;
}

void TaskWrite::react(ReplyKind kind, const QByteArray&) {
    // Replies that arrive after the write has ended must not move a step.
    if (!writing_) return;
    switch (step()) {
    case kIdentify:
        if (kind == ReplyKind::Identity) acknowledged(step() + 1); // not a foreign sensor code
        break;
    case kWake:
        if (kind == ReplyKind::Wake) acknowledged(step() + 1);
        break;
    case kVar1:
    case kVar2:
        if (kind == ReplyKind::WriteVarAck) acknowledged(step() + 1);
        break;
    case kNamePage:
    case kIdentifierPage:
        if (kind == ReplyKind::InfoBlockAck) {
            ++chunk_;
            // Stays on the same step, so the next pass sends the following frame; sendStep()
            // decides when the page is complete.
            acknowledged(step());
        }
        break;
    default:
        if (kind == ReplyKind::WriteParamAck) acknowledged(step() + 1);
        break;
    }
}

void TaskWrite::finish() {
    // Cleared before the exchange ends, so the handlers connected in the constructor do not take
    // this ending for a lost port.
    writing_ = false;
    if (!taskFileFolder_.isEmpty())
        taskFilePath_ =
            task_file::write(taskFileFolder_, session_.task(), now_(), session_.instrument().serialText());
    end(Ending::Quiet);
    // The page shows what the logger now holds.
    session_.stopRecording().beginReadBack();
    session_.run(session_.stopRecording());
    emit finished(Outcome::Written,
                  language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_write_set_end")));
}

void TaskWrite::fail(Outcome outcome) {
    writing_ = false;
    end(Ending::Quiet);
    chunk_ = 0;
    // After a lost port no read-back is started; on a timeout or cancel it runs if the connection
    // still stands.
    if (outcome != Outcome::PortLost && session_.connection().isConnected()) {
        // Back to watching the logger: its state shows whether it was left stopped.
        session_.stopRecording().beginReadBack();
        session_.run(session_.stopRecording());
    }
    // Emitted last, so a receiver already finds isWriting() false.
    emit finished(outcome,
                  language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_write_set_failed"),
                                 QStringLiteral("The task was not written completely. The logger may "
                                                "have been left stopped: write the task again.")));
}

void TaskWrite::setProgress(int percent) {
    progress_ = percent;
    emit progressChanged(percent, QString::number(percent) + u'%');
}

} // namespace pelago
