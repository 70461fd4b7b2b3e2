#pragma once

#include "task/task_validation.h"
#include "task/task_write.h"

#include <QObject>

#include <functional>

class QWidget;

namespace pelago {

class Journal;
class LanguageTable;
class ProgressDialog;
class Session;
class TaskPage;
class TaskPageBinding;
struct AppSettings;

// The write button of the task page: checks the task, asks before writing, shows the write's
// progress in the modal progress window (whose cancel asks again and gives the write up), and
// reports how it ended.
class TaskWriteView : public QObject {
    Q_OBJECT
  public:
    using Ask = std::function<bool(const QString& text)>;    // Yes/No question: true for Yes
    using Tell = std::function<void(const QString& text)>;   // a message box with a Yes button
    using ContextSource = std::function<TaskCheckContext()>; // what validation reads beside the task

    TaskWriteView(TaskPage& page, TaskPageBinding& binding, Session& session, const LanguageTable& language,
                  Journal& journal, QWidget* dialogOwner, QObject* parent = nullptr);
    ~TaskWriteView() override;

    void setTaskFileFolder(const QString& folder) { write_.setTaskFileFolder(folder); }
    void setCheckContext(ContextSource source) { context_ = std::move(source); }
    void setStatus(Tell showStatus) { showStatus_ = std::move(showStatus); }
    // Tests answer the questions and read the message boxes.
    void setAsk(Ask ask) { ask_ = std::move(ask); }
    void setTell(Tell tell) { tell_ = std::move(tell); }

    TaskWrite& write() { return write_; }
    ProgressDialog& progress() { return *progress_; }

    // The write button: validation, question, then the write.
    void startWrite();

  private:
    void requestCancel();
    void onFinished(TaskWrite::Outcome outcome, const QString& message);
    QString info(const char* key) const;

    TaskPage& page_;
    TaskPageBinding& binding_;
    Session& session_;
    const LanguageTable& language_;
    Journal& journal_;
    TaskWrite write_;
    ProgressDialog* progress_;
    ContextSource context_;
    Tell showStatus_;
    Ask ask_;
    Tell tell_;
};

} // namespace pelago
