/*
 * Takes a click on the page's write button through validation, a Yes/No question and the write
 * itself. A failed check is reported in the way its kind asks for, and the focus moves to the
 * field concerned. Once the write runs, its signals drive the progress window, and onFinished
 * closes that window and reports the outcome. Messages, questions and the check's context go
 * through function members that the constructor fills with defaults.
 */
#include "task_write_view.h"

#include "download/progress_dialog.h"
#include "pages/task_page.h"
#include "task_page_binding.h"
#include "widgets/image_button.h"

#include "download/download_progress.h"
#include "lang/language_table.h"
#include "session/session.h"
#include "shell/journal.h"
#include "task/task_validation.h"

#include <QDialog>
#include <QMessageBox>

namespace pelago {

TaskWriteView::TaskWriteView(TaskPage& page, TaskPageBinding& binding, Session& session,
                             const LanguageTable& language, Journal& journal, QWidget* dialogOwner,
                             QObject* parent)
    : QObject(parent), page_(page), binding_(binding), session_(session), language_(language),
      journal_(journal), write_(session, language, journal),
      // Its own window, so that a download's handling of the shared look never closes a task write.
      progress_(new ProgressDialog(new QDialog(dialogOwner))) {
    progress_->window()->setObjectName(QStringLiteral("taskWriteProgress"));
    // Evaluated at each check, so the connection, the last page and the time are those of the
    // click.
    context_ = [this] {
        TaskCheckContext c;
        c.connected = session_.connection().isConnected();
        c.lastPage = session_.instrument().lastPage();
        c.now = QDateTime::currentDateTime();
        return c;
    };
    ask_ = [dialogOwner](const QString& text) {
        return QMessageBox::question(dialogOwner, QString(), text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    tell_ = [dialogOwner](const QString& text) {
        // A notice with a single button; there is no answer to return.
        QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::Yes, dialogOwner);
        box.exec();
    };
    // An empty default, so that the status can be reported without first testing for a receiver.
    showStatus_ = [](const QString&) {};

    connect(page_.writeButton(), &ImageButton::activated, this, &TaskWriteView::startWrite);
    connect(&write_, &TaskWrite::progressChanged, progress_, [this](int percent, const QString& text) {
        progress_->setProgress(DownloadProgress{percent, text});
    });
    connect(progress_, &ProgressDialog::cancelRequested, this, &TaskWriteView::requestCancel);
    connect(&write_, &TaskWrite::finished, this, &TaskWriteView::onFinished);
}

TaskWriteView::~TaskWriteView() = default;

QString TaskWriteView::info(const char* key) const {
    return language_.text(QStringLiteral("SYSTEMINFORMATION"), QString::fromLatin1(key));
}

void TaskWriteView::startWrite() {
    // A click during a running write is ignored.
    if (write_.isWriting()) return;
    RecordingTask& task = session_.task();
    const TaskCheckResult check = validateTask(task, context_(), language_);
    task.notifyChanged(); // the checks may have filled empty counts, bursts and pauses
    if (!check.passed) {
        switch (check.kind) {
        case TaskMessageKind::Dialog:
            tell_(check.message.text);
            break;
        case TaskMessageKind::Status:
            showStatus_(check.message.text);
            break;
        case TaskMessageKind::StatusAndLog:
            showStatus_(check.message.text);
            journal_.append(check.message.text);
            break;
        case TaskMessageKind::Silent:
            break;
        }
        // Comes after the message, because a dialog is modal and the user can only type once it is
        // closed. A silent failure is noticed through this focus alone.
        binding_.focusField(check.field);
        return;
    }
    if (!ask_(info("info_write_set_ok"))) return;
    // Opened before the write starts, so that its first progress report already has a window to
    // appear in.
    progress_->open(info("info_writetomacing"),
                    language_.text(QStringLiteral("BUTTON"), QStringLiteral("btn_cancle")));
    write_.start(); // logs the write with its time
}

void TaskWriteView::requestCancel() {
    // With no write running there is nothing to ask about, and the window just closes.
    if (!write_.isWriting()) {
        progress_->close();
        return;
    }
    // The write goes on while the question is open, and a No leaves it untouched. After a Yes the
    // window stays until onFinished closes it.
    if (ask_(info("info_write_set_cancel"))) write_.cancel();
}

void TaskWriteView::onFinished(TaskWrite::Outcome outcome, const QString& message) {
    // Closed first, so that the progress window is not left open behind a message box. Success
    // only needs the status line; every other outcome has to be acknowledged.
    progress_->close();
    if (outcome == TaskWrite::Outcome::Written)
        showStatus_(message);
    else
        tell_(message);
}

} // namespace pelago
