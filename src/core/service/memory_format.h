#pragma once

#include "format_estimate.h"
#include "session/frame_sequence.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace pelago {

class Journal;
class Session;

// Erases the logger's whole memory: the format command three times, then the identity asked for
// until the logger answers again, while a progress estimate runs. The wait closes on the first
// identity answer, on a change of the live pressure once the estimate passed 10 %, or 160 s after
// the estimate passed 98 %.
class MemoryFormat : public QObject {
    Q_OBJECT
  public:
    static constexpr int kSendings = 3;
    static constexpr int kSendPauseMs = 200;
    static constexpr int kProgressMs = 1000;
    static constexpr int kCloseDelayMs = 200;
    static constexpr int kPressureWatchFromBar = 10;

    MemoryFormat(Session& session, Journal& journal, QObject* parent = nullptr);

    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    // The two questions were answered Yes: send, log, wait.
    void start();
    // The setup window's second: `pressureText` is the current pressure reading as shown.
    void watchPressure(const QString& pressureText);
    // The window was closed by other means: the estimate stops.
    void stopProgress() { progressTimer_.stop(); }

    bool isWaiting() const { return progressTimer_.isActive(); }
    const FormatEstimate& estimate() const { return estimate_; }
    FrameSequence& sending() { return sending_; }
    // One second of the estimate (the progress timer's tick).
    void progressTick();
    static TimedFrames formatFrames();

  signals:
    void started(const QString& percentText);
    void progressChanged(const QString& percentText, int barValue);
    // The wait is over; the window closes 200 ms later (closed()).
    void closeRequested();
    void closed();
    // The format is over (after closed()): `message` says when and how long it took, and the file
    // list is to be read again, as the erased files are gone.
    void finished(const QString& message);

  private:
    void requestClose();

    Session& session_;
    Journal& journal_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    FrameSequence sending_;
    FormatEstimate estimate_;
    QTimer progressTimer_;
    QTimer closeTimer_;
    QString lastPressure_;
    QDateTime startedAt_;
};

// The format question naming the listed files that were never downloaded (their list texts), so
// that nobody erases data that exists nowhere else without seeing it.
QString formatQuestion(const QString& question, const QStringList& notDownloaded, const QString& caption);

} // namespace pelago
