// The service windows offscreen, on a session with the in-process virtual logger: the prompt, the
// setup window's OK, the offset change, the advanced button and the format's questions.
#include "app_fixture.h"
#include "common/profile_file.h"
#include "download/download_controller.h"
#include "download/download_view.h"
#include "lang/language_table.h"
#include "link/command_set.h"
#include "main_window.h"
#include "pages/task_page.h"
#include "secondary_windows.h"
#include "service/conductivity_window.h"
#include "service/format_progress_window.h"
#include "service/service_controller.h"
#include "service/service_menu.h"
#include "service/system_setup_window.h"
#include "session/session.h"
#include "shell/app_shell.h"
#include "shell/build_profile.h"
#include "simulated_transport.h"
#include "status_line.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace pelago;

namespace {

// Drives the service windows against a virtual logger: a rig joins a session, a service controller
// and its windows to the logger through a simulated transport. A test connects first, opens setup
// and clicks, then pumps session ticks and pending replies by hand until the session is idle. It
// judges the result by the bytes written, the texts asked or told and the state of the windows.
// Dialogs are replaced by lambdas that record each text and answer from prepared values, except in
// the test that presses Enter in the real box. Two tests build the whole main window instead,
// where a timer delivers the replies. The instant below is the time of both the rig's logger and
// its session.
const QDateTime kNow(QDate(2026, 12, 16), QTime(10, 0, 0));

// The logger's clock stands still, so that its live readings do not move between seconds.
sim::VirtualLoggerOptions pinned(sim::VirtualLoggerOptions options) {
    // The options come by value, so the caller's copy keeps its own clock; a clock set by the
    // caller is overridden here.
    options.logger.pcClock = [] { return kNow; };
    return options;
}

// The order of the members matters. They are built from top to bottom, and each constructor takes
// only members declared above it: the logger before the transport, the transport before the
// session, the session before the controller. Destruction runs the other way, so the controller
// goes first and the temporary folder last.
struct Rig {
    explicit Rig(sim::VirtualLoggerOptions options = {},
                 const BuildProfile& profile = BuildProfile::pelagoB())
        : shell(profile, AppFolder(dir.path())), logger(pinned(options)), transport(logger),
          session(profile, shell.settings(), language, shell.journal(), transport),
          windows(&owner, profile, shell.settings().liveHistory),
          controller(session, shell, language, windows, &owner) {
        // The session and the controller were handed this table while it was still unloaded, so it
        // has to be filled here, before a test reads a text. It comes from the staged application
        // folder, not from the rig's own empty one.
        language.load(test::stagedAppFolder() + QStringLiteral("/chinese.lag"));
        session.setClock([] { return kNow; });
        transport.setPorts({QStringLiteral("/dev/ttySIM0")});
        ServiceController::Dialogs d;
        d.askCode = [this](const QString& prompt) {
            prompts << prompt;
            return code;
        };
        // Each question uses up one prepared answer from the front. With none left the answer is
        // No, so a question the test did not expect never confirms anything, yet still shows up in
        // the list of questions.
        d.ask = [this](const QString& text) {
            questions << text;
            return answers.isEmpty() ? false : answers.takeFirst();
        };
        d.tell = [this](const QString& text) { told << text; };
        d.chooseTaskFile = [](const QString&) { return QString(); };
        controller.setDialogs(d);
    }
    // Brings the session to the connected, idle state the tests start from.
    void connect() {
        session.connectManual(QStringLiteral("/dev/ttySIM0"), QStringLiteral("9600"));
        // The wait spins the event loop until the session has work. Without it runExchanges()
        // could find the session idle and return before a single exchange.
        QTRY_VERIFY(session.isBusy());
        runExchanges();
        session.quiet();
    }
    // Plays both ends of the line without real time passing. Each tick may send something; then
    // the replies are delivered one at a time and flushed after each, including a reply that the
    // previous flush gave rise to. An idle session returns at once. The limit of 20000 ticks only
    // ends a session that never comes to rest; it reports nothing itself, so the checks after the
    // call have to notice.
    void runExchanges() {
        for (int ticks = 0; session.isBusy() && ticks < 20000; ++ticks) {
            session.tick();
            while (transport.hasPendingReply()) {
                transport.deliverNext();
                session.flushReceived();
            }
        }
    }
    QDialog* setupWindow() const { return controller.setupWindow()->window(); }

    QTemporaryDir dir;
    QWidget owner;
    AppShell shell;
    LanguageTable language;
    sim::VirtualLogger logger;
    test::SimulatedTransport transport;
    Session session;
    SecondaryWindows windows;
    ServiceController controller;
    // Unset means that the user cancelled the prompt. It is not used up by a prompt, so one value
    // answers several in a row.
    std::optional<QString> code;
    QStringList prompts;
    QStringList questions;
    QList<bool> answers;
    QStringList told;
};

} // namespace

// QtTest calls a function once for each row of its _data partner. Each call builds its own rig or
// main window, so no answers, settings or logger memory carry over from row to row.
class ServiceWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    // After a format the logger's file list is read again (the erased files go) and the status line
    // says it is done.
    void mainWindow_formatEnd_readsFileListAgain() {
        QTemporaryDir dir;
        QVERIFY(test::copyAppAssets(dir.path()));
        sim::VirtualLogger logger;
        test::SimulatedTransport transport(logger);
        MainWindow window(BuildProfile::pelagoB(), AppFolder(dir.path()), QStringLiteral("Pelago2"),
                          &transport);
        // The startup timer has to run out before the test connects, so that startup work does not
        // mix with the exchanges.
        QTRY_VERIFY(!window.timers().startup.isActive());
        // The main window works its own session, so the test only has to deliver replies. This
        // timer fires while the event loop runs, that is, inside the QTRY waits below. It is
        // declared after the window and the transport and so is gone before them.
        QTimer line;
        QObject::connect(&line, &QTimer::timeout, &line, [&transport] {
            while (transport.hasPendingReply())
                transport.deliverNext();
        });
        line.start(2);
        window.session().connectManual(QStringLiteral("/dev/ttySIM0"), QStringLiteral("9600"));
        DownloadController& download = window.findChild<DownloadView*>()->controller();
        const InstrumentFileList& list = download.list();
        QTRY_VERIFY_WITH_TIMEOUT(list.count() > 0, 20000);
        // If the first scan were still running, the files it adds could pass for the second
        // reading that the end of the test looks for.
        QTRY_VERIFY(!download.scan().isRunning()); // the scan ends with the last file
        QSignalSpy cleared(&list, &InstrumentFileList::cleared);
        auto* service = window.findChild<ServiceController*>();
        QVERIFY(service);
        // The signal is emitted by hand and no format runs, so the virtual logger still holds its
        // files. That is what lets the list fill again: empty after the clear, above zero only if
        // the logger was really read a second time.
        emit service->memoryFormat().finished(QStringLiteral("2026-12-16 10:01:04  Format Rom done (64 s)."));
        // No event loop runs between the signal and this check, so the list has to be cleared
        // directly in answer to the signal.
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(window.statusLine()->messageField()->text(),
                 QStringLiteral("2026-12-16 10:01:04  Format Rom done (64 s)."));
        QTRY_VERIFY_WITH_TIMEOUT(list.count() > 0, 20000);
    }

    void mainWindow_menuButtonOnTheConfigurationGroup() {
        QTemporaryDir dir;
        QVERIFY(test::copyAppAssets(dir.path()));
        sim::VirtualLogger logger;
        test::SimulatedTransport transport(logger);
        MainWindow window(BuildProfile::pelagoB(), AppFolder(dir.path()), QStringLiteral("Pelago2"),
                          &transport);
        QTRY_VERIFY(!window.timers().startup.isActive());
        auto* button = window.findChild<QToolButton*>(QStringLiteral("serviceMenuButton"));
        QVERIFY(button);
        QCOMPARE(button->parentWidget(), window.taskPage()->configurationGroup());
        auto* menu = window.findChild<QMenu*>(QStringLiteral("serviceMenu"));
        QVERIFY(menu);
        // An action's visibility does not depend on the menu being open, so the entries can be
        // read without showing it. Hidden entries and separators are left out, and the comparison
        // covers the order as well as the texts.
        QStringList shown;
        for (const QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator()) shown << action->text();
        QCOMPARE(shown,
                 (QStringList{"系统设置", "软件更新", "获取全部数据", "固件升级", "载入任务", "关于"}));
    }

    void prompt_onlyAnAccessCodeOpensSetup_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("opens");
        QTest::newRow("first code") << "HARBORLIGHT" << false << true;
        QTest::newRow("two-character code") << "SV" << false << true;
        // The same letters as the first row in the other case: the comparison of codes is
        // case-sensitive.
        QTest::newRow("lower case") << "harborlight" << false << false;
        QTest::newRow("cancelled") << "HARBORLIGHT" << true << false;
    }
    void prompt_onlyAnAccessCodeOpensSetup() {
        QFETCH(QString, typed);
        QFETCH(bool, cancelled);
        QFETCH(bool, opens);
        Rig rig;
        rig.connect();
        // On the cancelled row the typed text never reaches the rig; the prompt then returns an
        // unset value, which is how a cancel looks to the controller.
        if (!cancelled) rig.code = typed;
        rig.controller.openSetup();
        QCOMPARE(rig.prompts, QStringList{QStringLiteral("Please type : HARBORLIGHT")});
        QCOMPARE(rig.setupWindow()->isVisible(), opens);
        // The window's one-second timer has to follow the window: running when it opened, stopped
        // when the code was refused.
        QCOMPARE(rig.controller.setupSecond().isActive(), opens);
        QCOMPARE(rig.told, QStringList()); // a wrong entry is silent
        if (opens) QCOMPARE(rig.setupWindow()->windowTitle(), QStringLiteral("SYSTEM SETUP  0212345678"));
    }

    void setupOk_storesValuesAndTheWaveInterval() {
        Rig rig;
        rig.connect();
        rig.code = QStringLiteral("5830");
        rig.controller.openSetup();
        SystemSetupWindow* setup = rig.controller.setupWindow();
        // The edit opens with the identifier read from the logger, so the exchanges in connect()
        // must have finished by now.
        QCOMPARE(setup->identifier()->text(), QStringLiteral("SIM-01"));
        // Spaces go from the middle as well as from the ends: " P 4 " is stored as "P4".
        setup->identifier()->setText(QStringLiteral(" P 4 "));
        // Not a number: OK still closes the window, and the row count ends up at 10000.
        setup->rows()->setText(QStringLiteral("lots"));
        setup->waveInterval()->setCurrentIndex(3); // 10 minutes
        setup->okButton()->click();
        QVERIFY(!rig.setupWindow()->isVisible());
        QVERIFY(!rig.controller.setupSecond().isActive());
        // No exchange has run since the click, so the new identifier is held by the session at
        // once and does not wait for the logger's answer.
        QCOMPARE(rig.session.instrument().identifierText(), QStringLiteral("P4"));
        QCOMPARE(rig.shell.settings().tableRows, 10000);
        // Read from the settings file itself, to show that OK wrote it out. The stored value is
        // the list index plus one, here 3 + 1 = 4. The fallback of 0 differs from it, so a missing
        // key cannot pass.
        QCOMPARE(readProfileInt(rig.shell.folder().settingsPath(), QStringLiteral("Cal_WAVE"),
                                QStringLiteral("WorkMode"), 0),
                 4);
        QVERIFY(QFile::exists(rig.shell.folder().persistedStatePath()));
    }

    void offsetChange_needsReadingsThenAsksThenSends() {
        Rig rig;
        rig.connect();
        rig.code = QStringLiteral("HARBORLIGHT");
        rig.controller.openSetup();
        SystemSetupWindow* setup = rig.controller.setupWindow();
        // The first click comes before the window has received any reading, so it is refused with
        // a message and no question.
        setup->newPressure()->setText(QStringLiteral("101.3"));
        setup->changeButton()->click();
        QCOMPARE(rig.told,
                 QStringList{rig.language.text(QStringLiteral("SUB"), QStringLiteral("sub_error_not_link"))});

        // The timer's slot is called by hand, which makes three seconds pass at once. The
        // exchanges run after each call, so that the next second has the replies to show.
        for (int second = 0; second < 3; ++second) { // pressure, temperature, then both are shown
            rig.controller.setupSecondElapsed();
            rig.runExchanges();
        }
        QVERIFY(!setup->currentPressure()->text().isEmpty());
        QVERIFY(!setup->currentTemperature()->text().isEmpty());
        // The frame carries the typed pressure divided by 100: 101.3 in the edit becomes 1.013 on
        // the line.
        const QByteArray frame = command::writeCalOffset(CalOffset::SetPressure, 1.013f);
        // First No, then Yes to the same question. The edit keeps its 101.3 after the No, so the
        // second click needs no new typing. The frame is searched for in everything written,
        // because the readings leave other commands there too.
        rig.answers = {false};
        setup->changeButton()->click();
        rig.runExchanges();
        QVERIFY(!rig.transport.written().contains(frame));
        rig.answers = {true};
        setup->changeButton()->click();
        rig.runExchanges();
        QCOMPARE(rig.transport.written().count(frame), 1);
        QCOMPARE(rig.questions.last(),
                 rig.language.text(QStringLiteral("SUB"), QStringLiteral("sub_write_data_mac")));
        // Each second shows what the replies so far brought: the pressure is asked for in the second one.
        for (int second = 0; second < 3; ++second) {
            rig.controller.setupSecondElapsed();
            rig.runExchanges();
        }
        // The logger took the offset: its next reading, multiplied by 100 again and shown with two
        // decimals, is the value typed.
        QCOMPARE(setup->currentPressure()->text(), QStringLiteral("101.30"));
    }

    // A number the logger's offset float cannot hold is told and sends nothing; its field is marked.
    void offsetChange_unusableNumber_marksItsField_data() {
        QTest::addColumn<QString>("pressure");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<bool>("pressureMarked");
        QTest::newRow("pressure nan") << "nan"
                                      << "" << true;
        // This number fits a double but not a float, whose largest value is about 3.4e38, and
        // dividing it by 100 does not bring it into range. 1e39 in the last row lies just beyond
        // the same limit.
        QTest::newRow("pressure 1e308") << "1e308"
                                        << "20" << true;
        QTest::newRow("temperature inf") << ""
                                         << "inf" << false;
        // One bad number stops both: the good pressure beside it is not sent either.
        QTest::newRow("good pressure, temperature 1e39") << "101.3"
                                                         << "1e39" << false;
    }
    void offsetChange_unusableNumber_marksItsField() {
        QFETCH(QString, pressure);
        QFETCH(QString, temperature);
        QFETCH(bool, pressureMarked);
        Rig rig;
        rig.connect();
        rig.code = QStringLiteral("HARBORLIGHT");
        rig.controller.openSetup();
        SystemSetupWindow* setup = rig.controller.setupWindow();
        // The readings have to be there first; otherwise the click would be refused for the lack
        // of them and the number would never be looked at.
        for (int second = 0; second < 3; ++second) {
            rig.controller.setupSecondElapsed();
            rig.runExchanges();
        }
        QVERIFY(!setup->currentTemperature()->text().isEmpty());
        setup->newPressure()->setText(pressure);
        setup->newTemperature()->setText(temperature);
        const qsizetype before = rig.transport.written().size();
        // A Yes is ready on purpose. If the check of the number came after the question, the
        // question would be recorded and the offset sent, and both are tested for below.
        rig.answers = {true};
        setup->changeButton()->click();
        rig.runExchanges();
        QCOMPARE(rig.told,
                 QStringList{rig.language.text(QStringLiteral("SUB"), QStringLiteral("sub_error_offset"))});
        QVERIFY(rig.questions.isEmpty());
        QCOMPARE(rig.transport.written().size(), before);
        QLineEdit* marked = pressureMarked ? setup->newPressure() : setup->newTemperature();
        QLineEdit* other = pressureMarked ? setup->newTemperature() : setup->newPressure();
        // A field is marked by selecting its whole text, so the selection tells which of the two
        // was blamed.
        QCOMPARE(marked->selectedText(), pressureMarked ? pressure : temperature);
        QCOMPARE(other->selectedText(), QString());
    }

    // Coefficients the logger's floats cannot hold: nothing is written, the window stays open with
    // the first such edit marked.
    void conductivity_unusableCoefficient_marksItsEdit_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<int>("marked");
        QTest::newRow("nan first") << QStringList{"nan", "0", "0", "0", "0", "0"} << 0;
        QTest::newRow("1e39 last") << QStringList{"1", "2", "3", "4", "5", "1e39"} << 5;
        // Two edits are unusable here, "-inf" at index 2 and "x" at index 3; the lower index is
        // the one marked.
        QTest::newRow("-inf, then text") << QStringList{"1", "2", "-inf", "x", "5", "6"} << 2;
    }
    void conductivity_unusableCoefficient_marksItsEdit() {
        QFETCH(QStringList, edits);
        QFETCH(int, marked);
        sim::VirtualLoggerOptions options;
        options.logger.sensorCode = 13; // a model A logger with a conductivity cell
        options.logger.subPagesPerPage = 4;
        options.logger.fastBlockPages = 256;
        Rig rig(options, BuildProfile::pelagoA());
        rig.connect();
        rig.code = QStringLiteral("HARBORLIGHT");
        rig.controller.openSetup();
        // The click only starts the matter: the window shows after the exchanges that follow. The
        // code set above is still there for a further prompt.
        rig.controller.setupWindow()->advancedButton()->click();
        rig.runExchanges();
        ConductivityWindow* window = rig.controller.conductivityWindow();
        // On failure the messages told so far are printed, since they say why the window was
        // refused.
        QVERIFY2(window->window()->isVisible(), qPrintable(rig.told.join(u'|')));
        window->useBox()->setChecked(true);
        for (int i = 0; i < 6; ++i)
            window->valueEdits().at(i)->setText(edits.at(i));
        const qsizetype before = rig.transport.written().size();
        window->okButton()->click();
        rig.runExchanges();
        QCOMPARE(rig.transport.written().size(), before);
        QVERIFY(window->window()->isVisible());
        // All six edits are checked, so a second marked edit fails the test as surely as a missing
        // one.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(window->valueEdits().at(i)->selectedText(), i == marked ? edits.at(i) : QString());
    }

    void advanced_loggerWithoutConductivityCell() {
        Rig rig;
        rig.connect();
        rig.code = QStringLiteral("HARBORLIGHT");
        rig.controller.openSetup();
        rig.controller.setupWindow()->advancedButton()->click();
        // The message comes straight from the click, with no exchange run. The spaces at its end
        // are part of the text compared.
        QCOMPARE(rig.told, QStringList{QStringLiteral("该仪器不需要该项设置.     ")});
        QCOMPARE(rig.prompts.size(), 1); // no second prompt
    }

    void format_twoQuestions_thenWindowUntilTheLoggerAnswers_data() {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("formats");
        QTest::newRow("No to the first") << QList<bool>{false} << false;
        QTest::newRow("No to the second") << QList<bool>{true, false} << false;
        QTest::newRow("Yes twice") << QList<bool>{true, true} << true;
    }
    void format_twoQuestions_thenWindowUntilTheLoggerAnswers() {
        QFETCH(QList<bool>, answers);
        QFETCH(bool, formats);
        sim::VirtualLoggerOptions options;
        // The virtual logger needs no time for its erase, so the test has no busy period to sit
        // through.
        options.logger.formatBusyMs = 0;
        Rig rig(options);
        rig.connect();
        rig.code = QStringLiteral("HARBORLIGHT");
        rig.controller.openSetup();
        rig.answers = answers;
        const QString neverDownloaded = QStringLiteral("2   2024-05-01 08:00:00  0.52%");
        rig.controller.setNotDownloadedSource([&] { return QStringList{neverDownloaded}; });
        QSignalSpy finished(&rig.controller.memoryFormat(), &MemoryFormat::finished);
        rig.controller.setupWindow()->formatButton()->click();
        // Each row lists exactly the answers that should be used: a No to the first question must
        // end the matter before a second one is put.
        QCOMPARE(rig.questions.size(), answers.size());
        // The first question names what would be lost for good.
        QVERIFY2(rig.questions.first().endsWith(QStringLiteral("\n") + neverDownloaded),
                 qPrintable(rig.questions.first()));
        QDialog* progress = rig.controller.formatWindow()->window();
        QCOMPARE(progress->isVisible(), formats);
        rig.runExchanges();
        // A confirmed format puts the command on the line three times in all; a refused one never
        // writes it.
        QCOMPARE(rig.transport.written().count(command::formatMemory()), formats ? 3 : 0);
        if (!formats) return;
        QCOMPARE(rig.logger.memory().writtenPages(), 0);
        QTRY_VERIFY(!progress->isVisible()); // the logger answered: closed 200 ms later
        QVERIFY(!rig.controller.memoryFormat().isWaiting());
        // Its end is said with the time it took (the file list is read again on it).
        QCOMPARE(finished.size(), 1);
        // Only the fixed parts are compared, as the time stamp and the number of seconds belong to
        // the run.
        const QString done = finished.first().first().toString();
        QVERIFY2(done.contains(QStringLiteral("  Format Rom done (")) &&
                     done.endsWith(QStringLiteral(" s).")),
                 qPrintable(done));
    }

    // The real question box: Enter, pressed out of habit, answers No and erases nothing.
    void format_questionBoxDefaultsToNo() {
        Rig rig;
        rig.connect();
        rig.code = QStringLiteral("HARBORLIGHT");
        rig.controller.openSetup();
        // The rig's recording lambdas are replaced, so the prepared answers no longer count and a
        // real modal box opens.
        rig.controller.setDialogs(ServiceController::boxesOn(&rig.owner));
        // Every box that comes up gets Enter, so that a Yes by default shows as a second question.
        QStringList asked;
        bool noIsDefault = false;
        QTimer answer;
        // The box runs its own event loop inside click(), so the test function stands still until
        // the box closes. This timer keeps firing in that loop and is the only thing that can
        // press a key; it must be started before the click.
        QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            // Only the first box decides this flag, so a second one could not hide a wrong default
            // on the first.
            if (asked.isEmpty()) noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            asked << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        answer.start(20);
        rig.controller.setupWindow()->formatButton()->click();
        answer.stop();
        // With no source of files not yet downloaded set, the question is the bare text from the
        // language table, with no lines added.
        QCOMPARE(asked, QStringList{rig.language.text(QStringLiteral("KV520"),
                                                      QStringLiteral("kv520_del_allfile1"))});
        QVERIFY(noIsDefault);
        rig.runExchanges();
        QCOMPARE(rig.transport.written().count(command::formatMemory()), 0);
        QVERIFY(!rig.controller.formatWindow()->window()->isVisible());
    }
};

QTEST_MAIN(ServiceWindowsTest)
#include "test_service_windows.moc"
