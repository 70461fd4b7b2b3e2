/*
 * Runs the service menu: the setup window, offset calibration, memory format, conductivity
 * coefficients, task loading and the about box. The controller wires the windows to the objects
 * that talk to the logger and holds the rules between them, such as which questions must be
 * answered first. While the setup window is open, a timer asks for readings, and those readings
 * feed both the offset functions and the format. User questions go through dialogs_, apart from
 * the about box and the task error.
 */
#include "service_controller.h"

#include "conductivity_window.h"
#include "format_progress_window.h"
#include "secondary_windows.h"
#include "service_menu.h"
#include "system_setup_window.h"

#include "lang/language_table.h"
#include "service/cond_polynomial.h"
#include "service/offset_calibration.h"
#include "service/service_access_codes.h"
#include "service/setup_values.h"
#include "session/session.h"
#include "shell/app_shell.h"
#include "shell/persisted_state.h"
#include "task/task_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace pelago {

namespace {

// Both ends are included: openAdvanced() lets configurations 13, 14 and 15 through and turns 12
// and 16 away.
constexpr int kFirstConductivitySensor = 13;
constexpr int kLastConductivitySensor = 15;

// A number the logger cannot hold: the field that holds it takes the focus with its text selected,
// so the user sees which one to correct.
void markRefused(QLineEdit* field) {
    // Null is expected: the conductivity handler looks its field up with QList::value(), which
    // gives null for an index outside the list.
    if (!field) return;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

} // namespace

ServiceController::Dialogs ServiceController::boxesOn(QWidget* owner) {
    Dialogs d;
    d.askCode = [owner](const QString& prompt) -> std::optional<QString> {
        bool ok = false;
        const QString typed = QInputDialog::getText(owner, QStringLiteral("Password"), prompt,
                                                    QLineEdit::Normal, QString(), &ok);
        // Keeps cancelling apart from confirming an empty entry: the first gives no value, the
        // second an empty string.
        return ok ? std::optional<QString>(typed) : std::nullopt;
    };
    // The setup window's boxes carry the question icon.
    d.ask = [owner](const QString& text) {
        QMessageBox box(QMessageBox::Question, owner->windowTitle(), text, QMessageBox::Yes | QMessageBox::No,
                        owner);
        box.setDefaultButton(QMessageBox::No); // the questions guard writes and erasures
        return box.exec() == QMessageBox::Yes;
    };
    d.tell = [owner](const QString& text) {
        QMessageBox box(QMessageBox::Question, owner->windowTitle(), text, QMessageBox::Ok, owner);
        box.exec();
    };
    d.chooseTaskFile = [owner](const QString& folder) {
        // Cancelling returns an empty path, which loadTask() takes as no choice.
        return QFileDialog::getOpenFileName(owner, QString(), folder, QStringLiteral("*.TSK (*.tsk *.TSK)"));
    };
    return d;
}

// The three wrappers are built around dialogs that belong to the secondary windows, so those
// dialogs must have been created before this constructor runs.
ServiceController::ServiceController(Session& session, AppShell& shell, const LanguageTable& language,
                                     SecondaryWindows& windows, QWidget* owner)
    : QObject(owner), session_(session), shell_(shell), language_(language), owner_(owner),
      dialogs_(boxesOn(owner)), menu_(new ServiceMenu(owner)),
      setup_(new SystemSetupWindow(windows.systemSetup)),
      conductivity_(new ConductivityWindow(windows.conductivitySetup)),
      formatWindow_(new FormatProgressWindow(windows.formatProgress)), readings_(session, shell.settings()),
      format_(session, shell.journal()), conductivitySetup_(session, language) {
    connect(menu_, &ServiceMenu::setupRequested, this, &ServiceController::openSetup);
    connect(menu_, &ServiceMenu::getAllRequested, this, &ServiceController::getAllRequested);
    connect(menu_, &ServiceMenu::loadTaskRequested, this, &ServiceController::loadTask);
    connect(menu_, &ServiceMenu::aboutRequested, this, &ServiceController::showAbout);

    // Only the interval is set here; showSetup() starts the timer each time the window opens.
    second_.setInterval(kSetupSecondMs);
    connect(&second_, &QTimer::timeout, this, &ServiceController::setupSecondElapsed);
    // Closing the window by any means stops its timer.
    connect(setup_->window(), &QDialog::finished, &second_, &QTimer::stop);
    connect(setup_->okButton(), &QPushButton::clicked, this, &ServiceController::acceptSetup);
    // Rejecting the dialog emits finished, so cancelling stops the timer through the connection
    // above.
    connect(setup_->cancelButton(), &QPushButton::clicked, setup_->window(), &QDialog::reject);
    connect(setup_->changeButton(), &QPushButton::clicked, this, &ServiceController::changeOffsets);
    connect(setup_->resetButton(), &QPushButton::clicked, this, &ServiceController::resetOffsets);
    connect(setup_->formatButton(), &QPushButton::clicked, this, &ServiceController::startFormat);
    connect(setup_->advancedButton(), &QPushButton::clicked, this, &ServiceController::openAdvanced);

    connect(&format_, &MemoryFormat::started, formatWindow_, &FormatProgressWindow::open);
    connect(&format_, &MemoryFormat::progressChanged, formatWindow_, &FormatProgressWindow::show);
    connect(&format_, &MemoryFormat::closed, formatWindow_, &FormatProgressWindow::close);
    // The link runs both ways: the format's end closes the window, and a window closed by the user
    // stops the format's progress.
    connect(formatWindow_, &FormatProgressWindow::closed, &format_, &MemoryFormat::stopProgress);

    connect(&conductivitySetup_, &ConductivitySetup::messageChanged, conductivity_->message(),
            &QLabel::setText);
    connect(&conductivitySetup_, &ConductivitySetup::coefficientsRead, conductivity_,
            [this](bool use, const QStringList& labels) { conductivity_->showRead(use, labels); });
    connect(conductivity_->okButton(), &QPushButton::clicked, this, [this] {
        // A refused submission leaves the window open with the first unusable coefficient
        // selected. An accepted one closes it at once, before the logger has acknowledged the
        // write.
        if (conductivitySetup_.submit(conductivity_->useBox()->isChecked(), conductivity_->edits()))
            conductivity_->window()->accept();
        else
            markRefused(conductivity_->valueEdits().value(
                cond_polynomial::firstUnusableEdit(conductivity_->edits())));
    });
    connect(&conductivitySetup_, &ConductivitySetup::writeFinished, this,
            [this](bool acknowledged, const QString& message) {
                // The window is normally gone by the time the write finishes, so success goes
                // quietly to the status message while a failure interrupts with a box.
                if (acknowledged)
                    emit statusMessage(message);
                else
                    dialogs_.tell(message);
            });
}

ServiceController::~ServiceController() = default;

void ServiceController::bindCaptions(CaptionBinder& binder) {
    menu_->bindCaptions(binder);
    setup_->bindCaptions(binder);
    formatWindow_->bindCaptions(binder);
}

QString ServiceController::text(const char* section, const char* key) const {
    return language_.text(QString::fromLatin1(section), QString::fromLatin1(key));
}

// A wrong entry is ignored without a word: the prompt only keeps the service functions out of
// casual reach.
bool ServiceController::promptAccepted() {
    // Loaded for each prompt instead of being kept between prompts.
    const ServiceAccessCodes codes = ServiceAccessCodes::load(shell_.folder().settingsPath());
    const std::optional<QString> typed = dialogs_.askCode(codes.promptText());
    // Cancelling the prompt counts as a refusal, just like a wrong entry.
    return typed && codes.accepts(*typed);
}

void ServiceController::openSetup() {
    if (promptAccepted()) showSetup();
}

void ServiceController::showSetup() {
    // Every field is filled or cleared again on each opening, because the window object is reused
    // and would otherwise show the edits of a cancelled visit.
    const SetupValues values =
        SetupValues::read(shell_.settings(), session_.instrument(), shell_.folder().settingsPath());
    setup_->temperatureDecimals()->setValue(values.temperatureDecimals);
    setup_->pressureDecimals()->setValue(values.pressureDecimals);
    setup_->identifier()->setText(values.identifierText);
    setup_->rows()->setText(values.rowsText);
    // Stored positions count from 1 and the combo box from 0, so position 1 selects index 0.
    // acceptSetup() adds the 1 back.
    setup_->waveInterval()->setCurrentIndex(values.waveIntervalPosition - 1);
    for (QLineEdit* field : {setup_->currentPressure(), setup_->currentTemperature(), setup_->newPressure(),
                             setup_->newTemperature()})
        field->clear();
    // Forgotten before the timer starts, so that the new visit does not begin with the last one's
    // readings.
    readings_.forget();
    setup_->window()->setWindowTitle(QStringLiteral("SYSTEM SETUP  ") + session_.instrument().serialText());
    second_.start();
    // open() returns at once, unlike exec(), so the timer and the logger's answers continue in the
    // normal event loop.
    setup_->window()->open();
}

void ServiceController::setupSecondElapsed() {
    // The request goes out first, then the fields show whatever readings_ holds at this moment. An
    // answer that comes later appears on a following tick.
    readings_.requestNext();
    setup_->currentPressure()->setText(readings_.pressureText());
    setup_->currentTemperature()->setText(readings_.temperatureText());
    // The format gets its pressure texts from this timer, so they stop when the setup window
    // closes.
    format_.watchPressure(readings_.pressureText());
}

void ServiceController::acceptSetup() {
    // Gathers the entries first and stores none of them until the identifier has passed, so a
    // refusal changes nothing and leaves the window open for correction.
    SetupValues values;
    values.temperatureDecimals = setup_->temperatureDecimals()->value();
    values.pressureDecimals = setup_->pressureDecimals()->value();
    values.rowsText = setup_->rows()->text();
    values.identifierText = setup_->identifier()->text();
    // The logger keeps 64 bytes of it: a longer one is not cut without a word.
    if (!values.identifierFits()) {
        dialogs_.tell(text("SYSTEMINFORMATION", "info_identifier_refused"));
        setup_->identifier()->setFocus();
        return;
    }
    values.waveIntervalPosition = setup_->waveInterval()->currentIndex() + 1;
    values.store(shell_.settings(), session_.instrument(), shell_.folder().settingsPath());
    // Follows store(), so the state is saved from the settings as they stand after the new values
    // went in.
    savePersistedState(shell_.folder().persistedStatePath(), shell_.settings(), samplingInterval_());
    setup_->window()->accept();
}

void ServiceController::changeOffsets() {
    using offset_calibration::Check;
    // The plan holds the verdict on the typed numbers and the frames to send. It is judged against
    // the readings on display, since an offset needs a current value to compare with.
    const offset_calibration::Plan plan = offset_calibration::planChange(
        setup_->newPressure()->text(), setup_->newTemperature()->text(), readings_.shown());
    if (plan.check == Check::NotLinked) {
        dialogs_.tell(text("SUB", "sub_error_not_link"));
    } else if (plan.check == Check::BadNumber) {
        dialogs_.tell(text("SUB", "sub_error_offset"));
        // The plan names the number it could not use, and that field gets the focus.
        markRefused(plan.badValue == offset_calibration::Value::Temperature ? setup_->newTemperature()
                                                                            : setup_->newPressure());
    } else if (plan.check == Check::Ready && dialogs_.ask(text("SUB", "sub_write_data_mac"))) {
        // Reached only with a ready plan and a Yes; a No sends nothing and keeps the typed values.
        session_.sendFrames(plan.frames);
    }
}

void ServiceController::resetOffsets() {
    // An empty pressure text means no reading is on hand, which is reported as a missing link with
    // the same message as in changeOffsets().
    if (readings_.pressureText().isEmpty()) {
        dialogs_.tell(text("SUB", "sub_error_not_link"));
        return;
    }
    if (!dialogs_.ask(text("SUB", "sub_reset_data_mac"))) return;
    // Cleared only after the Yes, so that a later change does not send numbers typed before the
    // reset.
    setup_->newPressure()->clear();
    setup_->newTemperature()->clear();
    session_.sendFrames(offset_calibration::resetFrames());
}

void ServiceController::startFormat() {
    // The callback is optional; without it the question is built with an empty list.
    const QStringList notDownloaded = notDownloaded_ ? notDownloaded_() : QStringList();
    if (!dialogs_.ask(formatQuestion(text("KV520", "kv520_del_allfile1"), notDownloaded,
                                     text("KV520", "kv520_del_notdownloaded"))))
        return;
    // A second Yes is required before the format starts; a No to either question ends here with
    // nothing sent.
    if (!dialogs_.ask(text("KV520", "kv520_del_allfile2"))) return;
    format_.start();
}

void ServiceController::openAdvanced() {
    const int sensor = session_.instrument().sensorConfig();
    // Checked before the connection, so an unsuitable sensor configuration gets an explanation,
    // while a missing connection is passed over silently.
    if (sensor < kFirstConductivitySensor || sensor > kLastConductivitySensor) {
        dialogs_.tell(QStringLiteral("该仪器不需要该项设置.     "));
        return;
    }
    // The order of the tests matters: without a connection the code prompt does not appear.
    if (!session_.connection().isConnected() || !promptAccepted()) return;
    // The window opens before the setup object starts, so its messages and the coefficients read
    // arrive in a window already on screen. open() does not block, so the next line runs right
    // away.
    conductivity_->window()->open();
    conductivitySetup_.open();
}

void ServiceController::showAbout() {
    const QString version = shell_.profile().versionText;
    // Shows the text from its first capital V on, in upper case: "Tool V2.1b" becomes "V2.1B".
    // Without a V, indexOf gives -1, which the maximum turns into 0, and the whole text is shown.
    const QString shown = version.mid(std::max<qsizetype>(0, version.indexOf(u'V'))).toUpper();
    QMessageBox::information(owner_, owner_->windowTitle(), text("KV520", "kv520_about") + u' ' + shown);
}

void ServiceController::loadTask() {
    const QString path = dialogs_.chooseTaskFile(shell_.folder().rawFolder());
    if (path.isEmpty()) return;
    // Loads straight into the session's task; success is silent and only a failure brings up a
    // box.
    if (!task_file::load(path, session_.task())) {
        QMessageBox box(QMessageBox::Question, owner_->windowTitle(), task_file::formatMessage(),
                        QMessageBox::Yes, owner_);
        // Yes is the only button, so the result carries no choice and is dropped.
        box.exec();
    }
}

} // namespace pelago
