#pragma once

#include "task/task_field.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class QLineEdit;

namespace pelago {

class LanguageTable;
class RecordingTask;
class Session;
class TaskPage;
struct BuildProfile;

// Ties the task page to the session's recording task both ways: what the logger reads back (or a
// task file loads) shows on the page, and every edit goes through the field's filter and change
// rule into the task. It also runs the mode change, the estimate 150 ms after the last change that
// matters, the proposed start and the burst presets.
class TaskPageBinding : public QObject {
    Q_OBJECT
  public:
    static constexpr int kEstimateDelayMs = 150;

    TaskPageBinding(TaskPage& page, Session& session, const BuildProfile& profile,
                    const LanguageTable& language, std::function<void(const QString&)> showStatus,
                    QObject* parent = nullptr);

    // Several requests inside 150 ms give one estimate.
    void requestEstimate() { estimateTimer_.start(); }
    // Computes the estimate at once (the page is being opened).
    void showEstimate();
    QTimer& estimateTimer() { return estimateTimer_; }
    // Puts the keyboard focus on the input a validation failure points at.
    void focusField(TaskField field);
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

  private:
    void connectEdits();
    void connectNumberField(TaskField field, QLineEdit* edit);
    void showTask();
    void showModeGroups();
    void showChannelColours();
    void changeMode();
    // Runs the change rule of a number field: status message, duration text, estimate.
    void applyRule(TaskField field);
    void taskEdited();

    TaskPage& page_;
    Session& session_;
    RecordingTask& task_;
    const BuildProfile& profile_;
    const LanguageTable& language_;
    std::function<void(const QString&)> showStatus_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    QTimer estimateTimer_;
    // What the estimate lines show, so that they can be worded again in another language when the
    // logger that gave the memory size is gone.
    std::optional<qint64> shownSeconds_;
    std::optional<qint64> shownBatteryHours_;
};

} // namespace pelago
