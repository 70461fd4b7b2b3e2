/*
 * Carries the two wave commands from the menu to a single WaveJob and brings its answers back to
 * the user. Each command reads the selected list item and the page's text fields afresh, so edits
 * made between two commands count. Computing may pass through the modal progress window before the
 * results window opens; setting aside ends with the job's message.
 */
#include "wave_controller.h"

#include "pages/view_page.h"
#include "shell/app_shell.h"
#include "wave_progress_dialog.h"
#include "wave_results_window.h"
#include "widgets/image_button.h"

#include <QAction>
#include <QDateTime>
#include <QMessageBox>

namespace pelago {

WaveController::WaveController(AppShell& shell, const LanguageTable& language, ViewPage& page,
                               WaveProgressDialog& progress, WaveResultsWindow& results,
                               QWidget* dialogParent)
    : WaveController(shell, language, page, progress, results, WaveJob::Calculator{}, dialogParent) {}

WaveController::WaveController(AppShell& shell, const LanguageTable& language, ViewPage& page,
                               WaveProgressDialog& progress, WaveResultsWindow& results,
                               WaveJob::Calculator calculator, QWidget* dialogParent)
    : QObject(dialogParent), shell_(shell), page_(page), progress_(progress), results_(results),
      job_(shell.folder(), shell.profile(), std::move(calculator)) {
    results_.attach(shell.folder().settingsPath(), language, shell.journal());
    // Captures the pointer by value, because the constructor's parameter is gone by the time a
    // message is shown.
    showMessage_ = [dialogParent](const QString& text) {
        QMessageBox::information(dialogParent, QString(), text);
    };
}

void WaveController::connectMenu(QAction* computeOrShow, QAction* setAside) {
    computeOrShow->setEnabled(true);
    setAside->setEnabled(true);
    connect(computeOrShow, &QAction::triggered, this, &WaveController::computeOrShow);
    connect(setAside, &QAction::triggered, this, &WaveController::setAsideResults);
}

// With no current item the job receives an empty name and has to answer for that itself.
QString WaveController::chosenItem() const {
    const QListWidgetItem* item = page_.localFileList()->currentItem();
    return item ? item->text() : QString();
}

WaveHandOver::Parameters WaveController::parameters() const {
    return {page_.densityField()->text(), page_.gravityField()->text(), page_.correctionField()->text(),
            page_.probeDistanceField()->text(), page_.barometricField()->text()};
}

void WaveController::report(const QString& message) {
    if (!message.isEmpty()) showMessage_(message);
}

void WaveController::computeOrShow() {
    const WaveJob::Answer answer =
        job_.computeOrShow(chosenItem(), parameters(), serial_ ? serial_() : QString(), 0);
    report(answer.message);
    if (answer.next == WaveJob::Next::Nothing) return;
    // Only ShowProgress waits here. A false return means the user closed the progress window
    // early, so the results window stays shut.
    if (answer.next == WaveJob::Next::ShowProgress && !progress_.follow(job_)) return;
    if (!job_.takeResults()) return;
    // Set before showResults(), which blocks until the window is closed.
    results_.setExportCaption(page_.exportButton()->caption());
    results_.showResults(job_.basePath(), job_.failure());
}

void WaveController::setAsideResults() {
    report(job_.setAside(chosenItem(), parameters(), QDateTime::currentDateTime()).message);
}

} // namespace pelago
