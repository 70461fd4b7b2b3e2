/*
 * Builds the real main window on a temporary application folder and checks start-up, stored state,
 * pages, layout and languages through its widgets. init() lays out the folder, and makeWindow()
 * opens a window on it; a test that needs special files changes them in between, since the window
 * reads them while it is built. Closing the window writes dororo.d, so a second window on the same
 * folder acts as the next run of the program. Part of the work hangs on the start-up and layout
 * timers, and checks that depend on it wait for those first.
 */
#include "app_fixture.h"
#include "connection_group.h"
#include "diagnostic_console.h"
#include "download/download_controller.h"
#include "download/download_view.h"
#include "font_scale.h"
#include "header_bar.h"
#include "link/recording_task.h"
#include "main_window.h"
#include "pages/download_page.h"
#include "pages/task_page.h"
#include "pages/view_page.h"
#include "secondary_windows.h"
#include "session/session.h"
#include "shell/build_profile.h"
#include "shell/persisted_state.h"
#include "status_line.h"
#include "widgets/image_button.h"

#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace pelago;

class MainWindowTest : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> dir_;

    // Needs the folder from init(). The caller owns the window, and each call builds a new one on
    // the same folder with whatever files earlier windows left there.
    std::unique_ptr<MainWindow> makeWindow(const BuildProfile& profile = BuildProfile::pelagoB()) {
        return std::make_unique<MainWindow>(profile, AppFolder(dir_->path()), profile.programName);
    }

  private slots:
    // Qt Test calls this before each test function and each data row. emplace() destroys the
    // previous folder, and its files with it, before making the new one; if the copying fails, the
    // test itself is not run.
    void init() {
        dir_.emplace(); // a fresh folder for every test
        QVERIFY(test::copyAppAssets(dir_->path()));
    }

    void firstRun_createsFilesAndShowsDefaults() {
        auto w = makeWindow();
        QVERIFY(w->shell().startedUp());
        QVERIFY(QFileInfo(dir_->filePath(QStringLiteral("bakhyr"))).isDir());
        QVERIFY(QFileInfo(dir_->filePath(QStringLiteral("H_recoder"))).isDir());
        QVERIFY(QFile::exists(dir_->filePath(QStringLiteral("Dororo.ini"))));
        // The folder holds only the assets, so these texts are the built-in defaults, as the
        // fields format them: -100 without decimals, 9.8 with one.
        QCOMPARE(w->viewPage()->densityField()->text(), QStringLiteral("1.025"));
        QCOMPARE(w->viewPage()->gravityField()->text(), QStringLiteral("9.8"));
        QCOMPARE(w->viewPage()->correctionField()->text(), QStringLiteral("-100"));
        QVERIFY(w->connectionGroup()->automaticBox()->isChecked());
        QCOMPARE(w->languageName(), QStringLiteral("chinese"));
        QVERIFY(w->windowTitle().endsWith(QStringLiteral("  V3.4.54.1")));
        for (QDialog* d : w->secondaryWindows()->all())
            QVERIFY(!d->isVisible());
        // A fixed count: adding or removing a secondary window means changing it here.
        QCOMPARE(w->secondaryWindows()->all().size(), 17);
        // No exchange runs before a logger is found.
        QVERIFY(!w->session().isBusy());
        w->close();
        // The size is written out instead of taken from persisted_layout, so an accidental change
        // of the layout constants shows up as a failure.
        QCOMPARE(QFileInfo(dir_->filePath(QStringLiteral("dororo.d"))).size(), qint64(5300294));
    }

    void missingPicture_showsErrorBoxAndLeavesStateUntouched() {
        // The picture has to go before the window is built, as the window looks for its pictures
        // then.
        QFile::remove(dir_->filePath(QStringLiteral("bat3.sdv")));
        QFile state(dir_->filePath(QStringLiteral("dororo.d")));
        QVERIFY(state.open(QIODevice::WriteOnly));
        state.write("old");
        state.close();
        auto w = makeWindow();
        QVERIFY(!w->shell().startedUp());
        QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("Dororo.ini"))));
        bool boxShown = false;
        QString caption, text;
        // The box is modal and appears only once the event loop runs, so it is inspected and
        // answered from a timer. The timer fires once, so the box has to be up within 50 ms.
        // Caption and text are copied before accept(), as the box may be gone afterwards.
        QTimer::singleShot(50, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            boxShown = box && box->objectName() == QStringLiteral("missingPicturesBox");
            if (box) {
                caption = box->windowTitle();
                text = box->text();
                box->accept();
            }
        });
        QTRY_VERIFY(boxShown);
        QVERIFY(!caption.trimmed().isEmpty());
        // The message ends with the list of missing files, one to a line; here that is the single
        // file removed above.
        QVERIFY2(text.endsWith(QStringLiteral(":\n  bat3.sdv")), qPrintable(text));
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(state.open(QIODevice::ReadOnly));
        QCOMPARE(state.readAll(), QByteArray("old"));
    }

    // A damaged dororo.d must not keep the program from starting, nor from saving a sound state.
    void storedGravityOutOfRange_startsWithDefault_data() {
        QTest::addColumn<QByteArray>("gravityText");
        QTest::newRow("negative") << QByteArray("-9.8");
        QTest::newRow("not a number") << QByteArray("NaN");
    }
    void storedGravityOutOfRange_startsWithDefault() {
        QFETCH(QByteArray, gravityText);
        // Starts from a valid state and damages only the gravity, so nothing else in the file can
        // be the reason for a fallback.
        QByteArray state = encodePersistedState(AppSettings{}, 0);
        // The number is stored as a length byte followed by its characters: "-9.8" gives 4 and
        // then four characters. The replacement below covers as many bytes as it writes, so the
        // file keeps its size and the fields after it their places.
        state[persisted_layout::kGravity] = char(gravityText.size());
        state.replace(persisted_layout::kGravity + 1, gravityText.size(), gravityText);
        QFile file(dir_->filePath(QStringLiteral("dororo.d")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(state);
        file.close();
        auto w = makeWindow();
        QVERIFY(w->shell().startedUp());
        QCOMPARE(w->viewPage()->gravityField()->text(), QStringLiteral("9.8"));
        // The missing-pictures box would come up during start-up, so its absence means something
        // only after the timer has stopped.
        QTRY_VERIFY(!w->timers().startup.isActive());
        QVERIFY(!QApplication::activeModalWidget()); // no missing-pictures box
        w->close();
        AppSettings saved;
        QVERIFY(loadPersistedState(dir_->filePath(QStringLiteral("dororo.d")), saved));
        // The default must also have been written back; otherwise the damaged value would return
        // with the next run.
        QCOMPARE(saved.gravity, 9.8);
    }

    // Saving one of frame and client rectangle and restoring the other would shift the window by
    // the frame's thickness in each run. Every run is therefore compared with the first placement,
    // and five runs let even a small drift add up.
    void windowRectangle_reopensWhereItClosed() {
        QRect placed;
        for (int run = 1; run <= 5; ++run) {
            auto w = makeWindow();
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            if (run == 1) {
                w->setGeometry(130, 90, 1100, 760);
                placed = w->frameGeometry();
                QVERIFY(placed != w->geometry()); // the platform draws a frame, or this proves nothing
            }
            QCOMPARE(w->frameGeometry(), placed);
            w->close();
        }
    }

    void headerButtons_switchPagesOnlyOnReleaseOverPicture() {
        auto w = makeWindow();
        w->show();
        ImageButton* task = w->header()->pageButton(3);
        // A fixed size gives the points below their meaning: with a height of 56, y = 80 lies 24
        // pixels under the button, and y = -13 lies 13 pixels above it.
        task->resize(180, 56);
        QTest::mousePress(task, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(task, Qt::LeftButton, {}, QPoint(10, 80)); // below the picture
        // A press alone, or a release too far away, leaves the download page as the current one.
        QCOMPARE(w->currentPage(), 1);
        QTest::mousePress(task, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(task, Qt::LeftButton, {}, QPoint(10, -13)); // within the tolerance above
        QCOMPARE(w->currentPage(), 3);
        QVERIFY(w->taskPage()->isVisible());
        QVERIFY(!w->downloadPage()->isVisible());
        QCOMPARE(w->header()->shownCaptionColor(3), QColor(Qt::red));
        QCOMPARE(w->header()->shownCaptionColor(1), QColor(Qt::black));
    }

    void markPage_colours_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("red");
        QTest::newRow("download") << 1 << 1;
        QTest::newRow("view") << 2 << 2;
        QTest::newRow("task") << 3 << 3;
        QTest::newRow("other value marks download") << 7 << 1;
    }
    // Checks all three captions in each row, so exactly one may be red. The value 7, which belongs
    // to no page, falls back to the first.
    void markPage_colours() {
        QFETCH(int, current);
        QFETCH(int, red);
        for (int page = 1; page <= 3; ++page)
            QCOMPARE(HeaderBar::captionColor(page, current),
                     page == red ? QColor(Qt::red) : QColor(Qt::black));
    }

    void viewPage_listsRawFilesOneLevelBelowRawFolder() {
        auto w = makeWindow();
        QDir raw(dir_->filePath(QStringLiteral("bakhyr")));
        QVERIFY(raw.mkpath(QStringLiteral("SN1001/deeper")));
        // Only a.hyr may be listed: b.bak has another ending, c.hyr lies too deep, top.hyr lies
        // directly in the raw folder, and the last is a hidden partial file.
        for (const char* name :
             {"SN1001/a.hyr", "SN1001/b.bak", "SN1001/deeper/c.hyr", "top.hyr", "SN1001/.paged_1_2-3.part"}) {
            QFile f(raw.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        w->showPage(2);
        QListWidget* list = w->viewPage()->localFileList();
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("SN1001/a.hyr"));
        // Removes the raw folder itself, not just its files: a missing folder must give an empty
        // list. Going to page 1 and back makes the page show anew and read the disk again.
        QVERIFY(raw.removeRecursively());
        w->showPage(1);
        w->showPage(2);
        QCOMPARE(list->count(), 0);
    }

    // The tick follows the marks: exactly the files without a raw file, and nothing when cleared.
    void downloadPage_onlyNewTicksTheFilesNotDownloaded() {
        auto w = makeWindow();
        auto* view = w->findChild<DownloadView*>();
        QVERIFY(view);
        InstrumentFileList& list = view->controller().list();
        for (int i = 0; i < 3; ++i)
            list.append(InstrumentFileEntry{i + 1, 1000 * i, 1.0, 10 * i, 10 * i + 5});
        // The flags go by position in the list, so only the middle file counts as downloaded.
        list.setDownloaded({false, true, false});
        QListWidget* files = w->downloadPage()->fileList();
        QCOMPARE(files->item(1)->toolTip(), QStringLiteral("该文件已下载"));
        QCOMPARE(files->item(0)->toolTip(), QString());
        // click() toggles, so the box must start out unticked: the first click turns it on and
        // ticks files 0 and 2, the second turns it off and clears them all.
        for (bool on : {true, false}) {
            w->downloadPage()->onlyNewBox()->click();
            for (int i = 0; i < 3; ++i) {
                const bool ticked = on && i != 1;
                // The list and the widget each keep their own tick, and the two must agree.
                QCOMPARE(list.isChecked(i), ticked);
                QCOMPARE(files->item(i)->checkState(), ticked ? Qt::Checked : Qt::Unchecked);
            }
        }
    }

    void layoutPass_runsOnceAfterBurstOfResizes() {
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTimer& layout = w->timers().layout;
        QTRY_VERIFY(!layout.isActive()); // the pass after showing
        // Counted from here, because showing the window has already caused passes of its own.
        const int before = w->layoutPassCount();
        // Each resize of the burst comes one layout tick before the pass would run; the ticks are
        // driven here instead of waiting for them.
        for (int i = 0; i < 10; ++i) {
            // The width changes each time, from 1100 to 1190, as a resize to the same size would
            // cause no resize event.
            w->resize(1100 + 10 * i, 760);
            QVERIFY(layout.isActive());
            // Stopped so that no real tick adds to the driven ones. The loop then gives one tick
            // fewer than a pass needs. If the next resize did not start the count afresh, its
            // first tick would complete the old count and the comparison below would fail.
            layout.stop();
            for (int t = 0; t < MainWindow::kLayoutTicks - 1; ++t)
                QMetaObject::invokeMethod(&layout, "timeout");
            QCOMPARE(w->layoutPassCount(), before);
        }
        // After the last one the timer runs on: one pass, and the timer stops.
        layout.start();
        QTRY_COMPARE(w->layoutPassCount(), before + 1);
        QVERIFY(!layout.isActive());
        // At the last size, 1190 by 760, this is a page of 1170 by 556 placed at (10, 92).
        QCOMPARE(w->downloadPage()->geometry(), QRect(10, 92, w->width() - 20, w->height() - 204));
    }

    void language_switchesAtRunTimeAndIgnoresCurrent() {
        auto w = makeWindow();
        QTRY_VERIFY(!w->timers().startup.isActive());
        const QString chineseCaption = w->header()->pageCaption(1);
        w->connectionGroup()->automaticBox()->setChecked(true);
        // A real switch unticks the automatic box, as the change to English below shows, so a box
        // that stays ticked proves that choosing the current language did nothing.
        w->chooseLanguage(QStringLiteral("chinese"));
        QVERIFY(w->connectionGroup()->automaticBox()->isChecked()); // nothing happened
        // Estimates on show, in Chinese: the worked example of the task page.
        w->session().instrument().setMemory(8192, 8192, QStringLiteral("33554432"));
        RecordingTask& task = w->session().task();
        task.channels = {true, true, false, false};
        task.workMode = 0;
        // The recording time expected further down, 1934 days 5 hours 20 minutes, is 167,116,800
        // seconds, or 2,785,280 records 60 seconds apart.
        task.interval.recordInterval = QStringLiteral("60");
        // The task's fields are plain members and tell nobody when they change; without this call
        // the page would keep its old estimates.
        task.notifyChanged();
        QTRY_COMPARE(w->taskPage()->batteryEstimate()->text(),
                     QStringLiteral("电池使用时间： 6250 天 0 小时"));
        w->chooseLanguage(QStringLiteral("english"));
        QCOMPARE(w->languageName(), QStringLiteral("english"));
        QVERIFY(!w->connectionGroup()->automaticBox()->isChecked());
        // The estimates take the new language's words.
        QTRY_COMPARE(w->taskPage()->recordingEstimate()->text(),
                     QStringLiteral("Recording time: 1934 days 5 hours 20 minutes 0 seconds"));
        QCOMPARE(w->taskPage()->batteryEstimate()->text(), QStringLiteral("Battery life: 6250 days 0 hours"));
        QVERIFY(w->header()->pageCaption(1) != chineseCaption);
        QVERIFY(!w->header()->pageCaption(1).isEmpty());
        QCOMPARE(w->font().family(), QStringLiteral("calibri"));
        QVERIFY(!w->languageList()->isEnabled()); // locked for six seconds
        QVERIFY(w->windowTitle().startsWith(
            w->language().text(QStringLiteral("MAIN"), QStringLiteral("main_name"))));
        // The status line speaks the new language; the logger's state is no longer known, and the state
        // field says so in the new language.
        QCOMPARE(w->statusLine()->linkStateField()->text(), QStringLiteral("Not connected"));
        QCOMPARE(w->statusLine()->connectionField()->text(), QStringLiteral("No logger connected"));
        QCOMPARE(w->statusLine()->workStateField()->text(), QStringLiteral("Not connected"));
        // The search the user had resumes once the language is in place.
        QTRY_VERIFY(w->connectionGroup()->automaticBox()->isChecked());
        // The box and the session's own automatic state have to come back together.
        QVERIFY(w->session().isAutomatic());
        // The secondary windows' captions followed with the start-up timer, the setup window's wave
        // interval among them.
        QStringList setupCaptions;
        // Gathers the text of every label in the setup window, so the caption is found wherever it
        // sits; on failure the whole list is printed.
        for (const QLabel* label : w->secondaryWindows()->systemSetup->findChildren<QLabel*>())
            setupCaptions << label->text();
        QVERIFY2(setupCaptions.contains(QStringLiteral("Wave calculation interval (minutes):")),
                 qPrintable(setupCaptions.join(u'|')));
    }

    // Qt's own buttons and dialogs follow the chosen language.
    void language_qtDialogTextsFollow() {
        auto w = makeWindow();
        QTRY_VERIFY(!w->timers().startup.isActive());
        const QString chineseYes = QCoreApplication::translate("QPlatformTheme", "&Yes");
        // translate() returns the source text when it finds no translation. The Chinese text must
        // therefore differ first, or the English check below would pass even if no translation had
        // ever been loaded.
        QVERIFY2(chineseYes != QStringLiteral("&Yes"), qPrintable(chineseYes));
        w->chooseLanguage(QStringLiteral("english"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    }

    void language_fileWithOnlyOneKeyEmptiesOtherCaptions() {
        // Overwrites the language file from the assets with a single key, before the window is
        // built.
        QFile f(dir_->filePath(QStringLiteral("english.lag")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[MAIN]\r\nbtn_down=Download\r\n");
        f.close();
        auto w = makeWindow();
        w->chooseLanguage(QStringLiteral("english"));
        // Three outcomes side by side: the key in the file is used, some absent keys have a
        // built-in text, and others become empty. In no case may the Chinese text from before the
        // switch remain.
        QCOMPARE(w->header()->pageCaption(1), QStringLiteral("Download"));
        QCOMPARE(w->header()->pageCaption(2), QStringLiteral("Date Information")); // built-in default
        QCOMPARE(w->statusLine()->caption()->text(), QString());
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("MR60 Instrument Configuration Software  ")));
    }

    void storedLanguageWithoutFile_fallsBackToChinese() {
        auto first = makeWindow();
        first->chooseLanguage(QStringLiteral("english"));
        // Closing stores the choice of English. Only then is the file removed, so the second
        // window finds a stored language it can no longer load.
        first->close();
        QFile::remove(dir_->filePath(QStringLiteral("english.lag")));
        auto second = makeWindow();
        QCOMPARE(second->languageName(), QStringLiteral("chinese"));
    }

    // The size does not fall steadily with the scale: 125 % gives 11, 139 % gives 12 again and 150
    // % gives 10. A plain formula in place of the steps would break one of these rows.
    void fontSize_followsScreenScale_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("size");
        QTest::newRow("100 %") << 100.0 << 12;
        QTest::newRow("120 %") << 120.0 << 12;
        QTest::newRow("125 %") << 125.0 << 11;
        QTest::newRow("139 %") << 139.0 << 12;
        QTest::newRow("150 %") << 150.0 << 10;
    }
    void fontSize_followsScreenScale() {
        QFETCH(double, scale);
        QFETCH(int, size);
        QCOMPARE(fontSizeForScale(scale), size);
    }

    void timeConverter_readsDateTimesAndLoggerCounts_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("line");
        // 32B4FA87 is 850,721,415, the seconds from 2000-01-01 00:00:00 to this date: 9846 days
        // and 27,015 seconds, the latter being 07:30:15.
        QTest::newRow("date-time") << "2026-12-16 07:30:15"
                                   << "TtH: 2026-12-16 07:30:15  --  32B4FA87";
        // Blanks inside the count are dropped before its eight digits are read, and the answer
        // shows it without them.
        QTest::newRow("count") << "32B4 FA87"
                               << "HtT: 32B4FA87 -- 2026-12-16 07:30:15";
        // Input that is neither a valid date-time nor eight hex digits gives an empty line: here
        // month 13, below a letter beyond F and a count of five digits.
        QTest::newRow("not a date") << "2026-13-16 07:30:15"
                                    << "";
        QTest::newRow("not hex") << "32B4FAZZ"
                                 << "";
        QTest::newRow("other length") << "12345"
                                      << "";
    }
    void timeConverter_readsDateTimesAndLoggerCounts() {
        QFETCH(QString, answer);
        QFETCH(QString, line);
        QCOMPARE(DiagnosticConsole::convertTime(answer), line);
    }

    void displayLength_forcesTwoDecimals() {
        QFile ini(dir_->filePath(QStringLiteral("Dororo.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Written before the window is built, so it is read like a file from an earlier run. A
        // stored length of 0 must still give two decimals, and AUTOSTART=0 must leave the
        // automatic search off.
        ini.write("[SAVE]\r\nDISPLAYLENGTH=0\r\n[CONFIG]\r\nSOFTTYPE=635\r\nAUTOSTART=0\r\n");
        ini.close();
        auto w = makeWindow();
        QCOMPARE(w->shell().settings().shownPressureDecimals(), 2);
        QVERIFY(!w->connectionGroup()->automaticBox()->isChecked());
        w->show();
        // The view page is not the current page, so isVisible() would be false whatever the
        // settings say; isVisibleTo() asks whether the field would show once its page does.
        QVERIFY(w->viewPage()->probeDistanceField()->isVisibleTo(w->viewPage()));
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
