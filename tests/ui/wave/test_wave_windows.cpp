// The wave menu of the real main window with the staged calculator: progress window, results window,
// closing the progress window early, the failure text; the results window's save buttons and the
// PelagoA curve window.

#include "../../core/wave/wave_fixture.h"
#include "app_fixture.h"

#include "common/byte_codec.h"
#include "common/profile_file.h"
#include "main_window.h"
#include "pages/view_page.h"
#include "secondary_windows.h"
#include "shell/build_profile.h"
#include "view/view_page_controller.h"
#include "wave/calculator_process.h"
#include "wave/wave_chart_window.h"
#include "wave/wave_controller.h"
#include "wave/wave_curve_window.h"
#include "wave/wave_progress_dialog.h"
#include "wave/wave_results_window.h"
#include "widgets/image_button.h"

#include <QAction>
#include <QChart>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace pelago;

namespace {

// Drives the real main window through its wave commands and checks what the user would see and
// which files result. init gives a test a fresh application folder, and makeWindow then builds a
// window over it with one data file chosen. The calculator is either a copy of the staged program
// or a small shell script. Because the menu command blocks inside modal windows, runMenu lets a
// timer look at them, close them and record what they showed in Seen. Tests of the results, chart
// and curve windows skip the calculator and present hand-written result files. cleanup destroys
// the window and then waits for the calculator process to end, since the next test needs its lock.
const QString kItem = QStringLiteral("SN1094/T1_20240502.hyr");

// Creates the parent folders first and replaces an earlier file. A failed open and a short write
// both give false.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, so comparing with expected content also covers a
// missing file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// 5120 zero bytes apart from one 32-bit value at offset 11; the data list needs a file to choose.
QByteArray rawFile() {
    QByteArray bytes(1024 + 4096, '\0');
    bytes.replace(11, 4, int32ToBytes(0x7FFF));
    return bytes;
}

// Three windows in thirteen columns, counted from 0 in the tests. Window 1 has an overlong value
// in column 2 to show the cutting, and window 2 has "abc" in column 7 as a value that is no
// number.
const QByteArray kResults =
    QStringLiteral("序号,时间,1/3波高,1/3周期,1/10波高,1/"
                   "10周期,最大波高时间,最大波高,最大波高周期,平均波高,平均周期,潮位,能密(J/h)\r\n"
                   "1,2024-05-02 10:20:24,0.123456789012345,9.3,0.2,9.1,2024-05-02 "
                   "10:15:01,0.31,8.7,0.09,6.2,8.01,1234.5\r\n"
                   "2,2024-05-02 10:25:00,0.25,9.4,0.3,9.0,2024-05-02 10:21:11,abc,8.8,0.1,6.1,8.02,1300\r\n"
                   "3,2024-05-02 10:30:00,0.5,9.5,0.6,9.2,2024-05-02 10:26:40,0.52,8.9,0.2,6.0,8.03,1400\r\n")
        .toUtf8();

// What the windows showed while a wave request ran inside the menu command's modal windows.
struct Seen {
    // The starting values mean "not seen". A field keeps what the last timer tick stored, so it
    // reflects the window shortly before it closed.
    bool progressShown = false;
    QString frequency;
    bool resultsShown = false;
    QString resultsTitle;
    // -1 keeps "no results window appeared" apart from an empty table, which
    // failedRun_failureTextShown expects as 0.
    int resultsRows = -1;
    QString lastCaption;
    // Stays 0 when no progress window was seen; cleanup then has no process to wait for.
    qint64 calculatorId = 0;
};

} // namespace

class WaveWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir lockFolder_; // the calculator's one-instance lock lies in the temporary folder
    // Optional so that init can replace the folder for the next test. Declared before window_, so
    // the window is destroyed first and its folder outlives it.
    std::optional<QTemporaryDir> dir_;
    std::unique_ptr<MainWindow> window_;
    QStringList messages_;
    qint64 lastCalculatorId_ = 0; // the next test waits for it: it holds the one-instance lock

    // The chosen item's path without extension, under the results folder instead of the data
    // folder. Tests append endings such as "_wave.csv", "_spectral.csv" or ".utc" to it.
    QString basePath() const { return dir_->filePath(QStringLiteral("H_recoder/SN1094/T1_20240502")); }
    // Both accessors go through window_, so they may be used only after makeWindow.
    WaveProgressDialog* progress() { return window_->secondaryWindows()->waveProgress; }
    WaveResultsWindow* results() { return window_->secondaryWindows()->waveResults; }

    // A window of the wave build variant whose data page has the fixture file chosen.
    void makeWindow(const BuildProfile& profile = BuildProfile::pelagoB()) {
        // Settings and data file are written before the window is built over the folder, so that
        // the item is there to be listed. The whole profile is replaced, so a value in another
        // section must come from the program or the calculator.
        QVERIFY(writeFile(dir_->filePath(QStringLiteral("Dororo.ini")),
                          "[CONFIG]\r\nAUTOSTART=0\r\nSOFTTYPE=135\r\n"));
        QVERIFY(writeFile(dir_->filePath(QStringLiteral("bakhyr/")) + kItem, rawFile()));
        window_ = std::make_unique<MainWindow>(profile, AppFolder(dir_->path()), profile.programName);
        window_->showPage(2);
        window_->viewPage()->localFileList()->setCurrentRow(0);
        // Ensures that row 0 really is the fixture file; basePath is derived from the same name,
        // and results would otherwise be looked for elsewhere.
        QCOMPARE(window_->viewPage()->localFileList()->currentItem()->text(), kItem);
        // Collects the messages in order, so a test can demand exactly one text or none at all.
        window_->waveController()->setMessageSink([this](const QString& text) { messages_ << text; });
    }

    bool stageCalculator() {
        const QString target = dir_->filePath(QStringLiteral("Seastat"));
        // The environment variable PELAGO_APP_B must name the folder with the built calculator.
        // QFile::copy does not overwrite, so this also fails if the target is already there.
        return QFile::copy(qEnvironmentVariable("PELAGO_APP_B") + QStringLiteral("/Seastat"), target);
    }

    // Puts a shell script in the calculator's place, for tests that need a process with known
    // behaviour instead of real results.
    bool writeScriptCalculator(const QByteArray& script) {
        const QString target = dir_->filePath(QStringLiteral("Seastat"));
        return writeFile(target, script) &&
               QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The number of lines decides the outcome: 3000 give results, 600 are too few for one analysis
    // window.
    bool writeData(qint64 lines) {
        QDir().mkpath(QFileInfo(basePath()).absolutePath());
        return wave_fixture::writeDataFiles(basePath(), wave_fixture::continuous(2, lines, 2));
    }

    // Runs "计算/显示波参数"; meanwhile looks at the progress window (polling it at once instead of
    // every 5.8 s, or closing it when `closeProgress`) and closes the results window.
    Seen runMenu(bool closeProgress = false) {
        Seen seen;
        // trigger() below returns only after the modal windows have closed. Their nested event
        // loops still deliver timer events, so this timer is what sees and closes them; without it
        // the call would wait for a user.
        QTimer watcher;
        watcher.setInterval(20);
        connect(&watcher, &QTimer::timeout, this, [&] {
            // The progress window comes first in a run and the results window after it, so a tick
            // handles just one of them.
            if (progress()->isVisible()) {
                seen.progressShown = true;
                // Read before the window may be closed, because afterwards the test still needs
                // the process id to see whether the calculator ended.
                seen.calculatorId = window_->waveController()->job().calculatorId();
                if (closeProgress) {
                    progress()->reject();
                    // Leaves at once, as polling a window that has just been closed would disturb
                    // the case under test.
                    return;
                }
                progress()->pollNow();
                // Read after the poll, so the label shows what that poll found.
                seen.frequency = progress()->frequencyLabel()->text();
            } else if (results()->isVisible()) {
                seen.resultsShown = true;
                seen.resultsTitle = results()->windowTitle();
                seen.resultsRows = results()->table()->rowCount();
                // Column 12 is the last of the thirteen, so its caption shows that the header line
                // was read to its end.
                seen.lastCaption = results()->table()->horizontalHeaderItem(12)->text();
                // Escape closes the results window, which lets trigger() return.
                QTest::keyClick(results()->table(), Qt::Key_Escape);
            }
        });
        watcher.start();
        window_->viewController()->waveRunAction()->trigger();
        // Kept in the object, because cleanup also runs when a check fails and the test function
        // returns early.
        lastCalculatorId_ = seen.calculatorId;
        return seen;
    }

  private slots:
    void initTestCase() {
        QVERIFY(lockFolder_.isValid());
        // Qt takes its temporary folder from TMPDIR on Unix, and child processes inherit the
        // variable. The calculator's lock is thus kept apart from other runs on the machine, and
        // the folders made by init lie in here too.
        qputenv("TMPDIR", lockFolder_.path().toLocal8Bit());
    }

    void init() {
        // Must come before dir_ is replaced: emplace deletes the old folder, and no window may
        // still be working in it.
        window_.reset();
        messages_.clear();
        dir_.emplace(); // a fresh folder for every test
        QVERIFY(test::copyAppAssets(dir_->path()));
    }
    void cleanup() {
        // The window goes first, then the wait for the process. A calculator still alive would
        // hold the lock and could make the next test's run fail.
        window_.reset();
        if (lastCalculatorId_) QTRY_VERIFY(!CalculatorProcess::lives(lastCalculatorId_));
        lastCalculatorId_ = 0;
    }

    void computeOrShow_calculatesThenShowsResults() {
        makeWindow();
        QVERIFY(stageCalculator());
        QVERIFY(writeData(3000));
        const Seen seen = runMenu();
        QVERIFY(seen.progressShown);
        QCOMPARE(seen.frequency, QStringLiteral("采样频率:   2"));
        QVERIFY(seen.resultsShown);
        // The bare title means success; a failed run adds its failure text after "Wave ".
        QCOMPARE(seen.resultsTitle, QStringLiteral("Wave"));
        QVERIFY(seen.resultsRows > 0);
        QCOMPARE(seen.lastCaption, QStringLiteral("能密(J/h)"));
        QVERIFY(messages_.isEmpty());
        QCOMPARE(window_->waveController()->job().busy(), WaveJob::Busy::Idle);
        // A timer left running would go on polling for a run that is over.
        QVERIFY(!progress()->pollTimer().isActive());
    }

    // Both results present: the results window opens at once and no calculator is started.
    void bothResultsPresent_shownWithoutCalculator() {
        makeWindow();
        // If it were started, this script would leave a file behind as evidence, in the folder it
        // is run from.
        QVERIFY(writeScriptCalculator("#!/bin/sh\ntouch started\n"));
        // The surface file holds only a header, yet counts as present; the command does not need
        // lines in it to show the results.
        QVERIFY(writeFile(basePath() + "_wave.csv", kResults) &&
                writeFile(basePath() + "_sea.csv", "时间\r\n"));
        const Seen seen = runMenu();
        QVERIFY(!seen.progressShown);
        QVERIFY(seen.resultsShown);
        QCOMPARE(seen.resultsRows, 3);
        // Gives a wrongly started script time to create its file; checking at once could miss it.
        QTest::qWait(100);
        QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("started"))));
        // makeWindow writes no such section, so a value here would show that a calculation had
        // been prepared.
        QCOMPARE(readProfileString(dir_->filePath(QStringLiteral("Dororo.ini")), QStringLiteral("Cal_WAVE"),
                                   QStringLiteral("Source")),
                 QString());
    }

    // Closed early: the program is not left busy, and the calculator does not run on.
    void closingProgressEarly_notBusyAndCalculatorEnded() {
        makeWindow();
        // exec turns the shell itself into sleep, so the recorded process id is the one that
        // sleeps. Sixty seconds is far longer than the wait below, so the process cannot pass by
        // ending on its own.
        QVERIFY(writeScriptCalculator("#!/bin/sh\nexec sleep 60\n"));
        const Seen seen = runMenu(true);
        QVERIFY(seen.progressShown);
        QVERIFY(!seen.resultsShown);
        // Proves that a process had been started; otherwise the later check that it is gone would
        // say nothing.
        QVERIFY(seen.calculatorId > 0);
        QVERIFY(!window_->waveController()->calculating());
        QCOMPARE(window_->waveController()->job().busy(), WaveJob::Busy::Idle);
        // Retried, since a process may need a moment to disappear after it is told to end.
        QTRY_VERIFY(!CalculatorProcess::lives(seen.calculatorId));
        QVERIFY(messages_.isEmpty());
    }

    // A run that fails its checks: the failure text in the caption and no earlier file's rows, in
    // both builds.
    void failedRun_failureTextShown_data() {
        // The row names are the test's labels; the flag picks the build profile, while the same
        // staged calculator serves both.
        QTest::addColumn<bool>("pelagoA");
        QTest::newRow("Pelago2") << false;
        QTest::newRow("Pelago") << true;
    }

    void failedRun_failureTextShown() {
        QFETCH(bool, pelagoA);
        makeWindow(pelagoA ? BuildProfile::pelagoA() : BuildProfile::pelagoB());
        QVERIFY(stageCalculator());
        QVERIFY(writeData(600)); // fewer lines than one analysis window
        // An earlier showing left rows in the table.
        QVERIFY(writeFile(dir_->filePath(QStringLiteral("other_wave.csv")), kResults));
        // Fills the table with three rows from another base name. The 0 rows after the run then
        // prove that they were cleared, not merely that nothing was ever loaded.
        results()->present(dir_->filePath(QStringLiteral("other")));
        QCOMPARE(results()->table()->rowCount(), 3);

        const Seen seen = runMenu();
        QVERIFY(seen.progressShown && seen.resultsShown);
        // The expected text is read from the profile after the run instead of being written here,
        // so the test holds for whichever check failed.
        const QString failure = readProfileString(dir_->filePath(QStringLiteral("Dororo.ini")),
                                                  QStringLiteral("Procedure"), QStringLiteral("MError"));
        QVERIFY(!failure.isEmpty());
        QCOMPARE(seen.resultsTitle, QStringLiteral("Wave ") + failure);
        QCOMPARE(seen.resultsRows, 0);
    }

    void refusedRequests_message_data() {
        QTest::addColumn<QString>("density");
        QTest::addColumn<bool>("calculator");
        QTest::addColumn<QString>("message");
        // Each row breaks one condition only: the first has a calculator but the density "1", the
        // second a full density "1.025" but no calculator. The message therefore points to its
        // cause.
        QTest::newRow("density too short") << "1" << true << WaveJob::kIncompleteText;
        QTest::newRow("no calculator") << "1.025" << false << WaveJob::kInstallText;
    }

    void refusedRequests_message() {
        QFETCH(QString, density);
        QFETCH(bool, calculator);
        QFETCH(QString, message);
        makeWindow();
        // Does nothing and only has to exist, since the request must be refused before a
        // calculator is started.
        if (calculator) QVERIFY(writeScriptCalculator("#!/bin/sh\n"));
        window_->viewPage()->densityField()->setText(density);
        const Seen seen = runMenu();
        QVERIFY(!seen.progressShown && !seen.resultsShown);
        // Compares the whole list, so a second message would fail the test as well.
        QCOMPARE(messages_, QStringList{message});
        QCOMPARE(window_->waveController()->job().busy(), WaveJob::Busy::Idle);
    }

    void setAsideCommand_renamesResults() {
        makeWindow();
        QVERIFY(writeFile(basePath() + "_wave.csv", kResults) && writeFile(basePath() + "_sea.csv", "s"));
        window_->viewController()->waveEraseAction()->trigger();
        QVERIFY(messages_.isEmpty());
        QVERIFY(!QFile::exists(basePath() + "_wave.csv") && !QFile::exists(basePath() + "_sea.csv"));
        // The results are renamed, not deleted: both old names are gone, two new names are
        // recorded, and the first of them is checked on disk.
        QCOMPARE(window_->waveController()->job().setAsideNames().size(), 2);
        QVERIFY(QFile::exists(window_->waveController()->job().setAsideNames().first()));
    }

    // The file's captions, values cut to nine characters, the build's secondary windows.
    void resultsWindow_tableAndWindows() {
        makeWindow();
        QVERIFY(writeFile(basePath() + "_wave.csv", kResults));
        results()->present(basePath());
        QTableWidget* table = results()->table();
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->columnCount(), 13);
        QCOMPARE(table->horizontalHeaderItem(11)->text(), QStringLiteral("潮位"));
        // Cut, not rounded: "0.123456789012345" keeps its first nine characters, where rounding
        // would end in 8.
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("0.1234567"));
        // The time columns are exempt from the cut; nine characters would leave only part of the
        // date.
        QCOMPARE(table->item(0, 6)->text(), QStringLiteral("2024-05-02 10:15:01"));
        QCOMPARE(table->columnWidth(1), 150);
        QCOMPARE(results()->size(), QSize(1226, 800));
        QCOMPARE(table->height(), 680);
        QCOMPARE(results()->resultsButton()->geometry(), QRect(100, 695, 400, 90));
        // Both buttons end at 695 + 90 = 785, inside the window height of 800, and this one ends
        // at x = 970, leaving room for the chart button at 1000.
        QCOMPARE(results()->surfaceButton()->geometry(), QRect(570, 695, 400, 90));
        // In this build the same pointer holds a window of another class, so code using it must
        // test the type; curveWindow_valueColumnsOnly covers the other build.
        QVERIFY(!qobject_cast<WaveCurveWindow*>(window_->secondaryWindows()->waveCurves));
        QCOMPARE(window_->secondaryWindows()->waveCurves->windowTitle(), QStringLiteral("波浪参数曲线"));
    }

    // The spectral figures beside the zero-crossing columns, matched by window number.
    void resultsWindow_spectralColumnsBeside() {
        makeWindow();
        QVERIFY(writeFile(basePath() + "_wave.csv", kResults));
        // Fields 2 to 8 of a line go to table columns 13 to 19, so depth, field 8, lands in column
        // 19; the last three fields are not shown. Window 2 is left out on purpose.
        QVERIFY(
            writeFile(basePath() + "_spectral.csv",
                      "window,end time,Hm0 (m),Tp (s),Tm01 (s),Tm02 (s),Te (s),cut-off (Hz),depth (m),"
                      "cut-off rule,rule value,tail\r\n"
                      "1,2024-05-02 10:20:24,1.23456789012,9.1,7.2,6.9,8.1,0.241,8.86,engine,0.235,none\r\n"
                      "3,2024-05-02 10:30:00,1.5,9.6,7.4,7.0,8.3,0.24,8.88,engine,0.235,none\r\n"));
        results()->present(basePath());
        QTableWidget* table = results()->table();
        QCOMPARE(table->columnCount(), 20);
        QCOMPARE(table->horizontalHeaderItem(11)->text(), QStringLiteral("潮位"));
        QCOMPARE(table->horizontalHeaderItem(13)->text(), QStringLiteral("Hm0"));
        QCOMPARE(table->item(0, 13)->text(), QStringLiteral("1.2345678"));
        QCOMPARE(table->item(0, 14)->text(), QStringLiteral("9.1"));
        QCOMPARE(table->item(0, 19)->text(), QStringLiteral("8.86"));
        QVERIFY(!table->item(1, 13)); // no spectral line for window 2
        // Window 3 is the second spectral line but the third table row. Pairing by position would
        // have put its 0.24 into row 1.
        QCOMPARE(table->item(2, 18)->text(), QStringLiteral("0.24"));
        QCOMPARE(table->item(2, 12)->text(), QStringLiteral("1400"));

        // Results without spectral figures show the thirteen columns again.
        QVERIFY(QFile::remove(basePath() + "_spectral.csv"));
        // The same window is used again, so present must also take away columns left from the
        // earlier showing.
        results()->present(basePath());
        QCOMPARE(table->columnCount(), 13);
    }

    // The chart button opens the results over time; choosing a row shows that window's surface.
    void chartButton_resultsOverTimeAndTheChosenWindow() {
        makeWindow();
        QVERIFY(writeFile(basePath() + "_wave.csv", kResults));
        // The heights tell the windows apart: window w has 10w to 10w + 3, so window 2 gives 20,
        // 21, 22, 23. The times are the same in all three.
        QByteArray sea = QStringLiteral("时间,高度(m),压力(Pa)\r\n").toUtf8();
        for (int w = 1; w <= 3; ++w)
            for (int i = 0; i < 4; ++i)
                sea += "2024-05-02 10:00:0" + QByteArray::number(i) + ',' + QByteArray::number(w * 10 + i) +
                       ",0\r\n";
        QVERIFY(writeFile(basePath() + "_sea.csv", sea));
        results()->present(basePath());
        QCOMPARE(results()->chartButton()->geometry(), QRect(1000, 695, 200, 90));
        QCOMPARE(results()->chartButton()->caption(), QStringLiteral("图表"));
        QTest::mouseClick(results()->chartButton(), Qt::LeftButton, {}, QPoint(20, 20));
        WaveChartWindow* chart = results()->chartWindow();
        QVERIFY(chart && chart->isVisible());
        QCOMPARE(chart->timeline().windows, std::vector<int>({1, 2, 3}));
        QCOMPARE(chart->timeline().h13M[2], 0.5);
        // An unreadable value becomes NaN and keeps its place, so the lists stay aligned with the
        // window numbers.
        QVERIFY(std::isnan(chart->timeline().hmaxM[1])); // "abc"
        QVERIFY(!chart->timeline().hasSpectral());
        // 0 stands for no chosen window; real ones count from 1.
        QCOMPARE(chart->detail().window, 0);
        QString error;
        QVERIFY2(chart->showWindow(2, &error), qPrintable(error));
        // Back to no choice, so that the window 2 found below can only come from choosing the
        // table row.
        QVERIFY(chart->showWindow(0));
        // Row 1 is the second line of the results, which is window 2.
        results()->table()->setCurrentCell(1, 3);
        QCOMPARE(chart->detail().window, 2);
        QCOMPARE(chart->detail().surfaceM, std::vector<double>({20, 21, 22, 23}));
        const QString png = dir_->filePath(QStringLiteral("chart.png"));
        QVERIFY(chart->savePicture(png));
        QCOMPARE(QImage(png).size(), chart->canvas()->size());
    }

    // "No" to replacing an existing file asks for another; a name without an extension gets ".csv";
    // the copy is logged; a missing surface series asks nothing.
    void saveButtons_askAgainThenCopy() {
        makeWindow();
        QVERIFY(writeFile(basePath() + "_wave.csv", kResults));
        results()->present(basePath());
        const QString existing = dir_->filePath(QStringLiteral("out/existing.csv"));
        const QString chosen = dir_->filePath(QStringLiteral("out/chosen.csv"));
        QVERIFY(writeFile(existing, "keep"));
        // Names typed without an extension get the filter's ".csv".
        QStringList offers{existing.chopped(4), chosen.chopped(4)};
        int asked = 0, questions = 0;
        results()->setSavePathChooser([&] {
            ++asked;
            // An empty path once the offers are used up, so a third request shows up in the count
            // instead of taking from an empty list.
            return offers.isEmpty() ? QString() : offers.takeFirst();
        });
        results()->setReplaceQuestion([&](const QString&) {
            ++questions;
            return false;
        });
        // Must exist before the click, as a spy records only signals sent after its creation.
        QSignalSpy saved(results(), &WaveResultsWindow::copySaved);
        QTest::mouseClick(results()->resultsButton(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(asked, 2);
        // One question for two paths: only the existing file needs it. This also shows that ".csv"
        // is added before the check, because the name as typed does not exist.
        QCOMPARE(questions, 1);
        QCOMPARE(readFile(existing), QByteArray("keep"));
        // The copy starts with the UTF-8 byte order mark, which the results file itself does not
        // have; the rest is the same byte for byte.
        QCOMPARE(readFile(chosen), "\xEF\xBB\xBF" + kResults);
        QCOMPARE(saved.size(), 1);
        QVERIFY(window_->shell().journal().lines().last().contains(chosen));
        QVERIFY(window_->shell().journal().lines().last().endsWith(QStringLiteral(").")));

        // No surface series: nothing is asked.
        QTest::mouseClick(results()->surfaceButton(), Qt::LeftButton, {}, QPoint(20, 20));
        // Still 2 from the first button, so the surface button did not open the path request.
        QCOMPARE(asked, 2);
    }

    // The results button writes a ".nc" file as CF-NetCDF: the values of the results file at their UTC
    // times by the clock offset kept for the data file; "abc" is a fill value.
    void resultsButton_netcdfTargetGetsTheResultsAsNetcdf() {
        makeWindow();
        QVERIFY(writeFile(basePath() + "_wave.csv", kResults));
        // The clock offset lies beside the results under the same base name and is in place before
        // present is called.
        QVERIFY(writeFile(basePath() + ".utc", "+08:00\r\n"));
        results()->present(basePath());
        const QString chosen = dir_->filePath(QStringLiteral("out/results.nc"));
        QDir().mkpath(QFileInfo(chosen).absolutePath());
        // The ".nc" ending selects the format; the button is the same one that writes the text
        // copy.
        results()->setSavePathChooser([&] { return chosen; });
        QSignalSpy saved(results(), &WaveResultsWindow::copySaved);
        QTest::mouseClick(results()->resultsButton(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(saved.size(), 1);
        QVERIFY(window_->shell().journal().lines().last().contains(chosen));
        QProcess dump;
        // ncdump must be on the search path. With -v it prints the header and the data of just
        // these two variables.
        dump.start(QStringLiteral("ncdump"), {QStringLiteral("-v"), QStringLiteral("time,Hmax"), chosen});
        QVERIFY(dump.waitForFinished(60000));
        // Line breaks and runs of blanks become single blanks, so the checks do not depend on how
        // ncdump lays out its text.
        const QByteArray text = dump.readAllStandardOutput().simplified();
        QVERIFY2(text.contains(":logger_clock_utc_offset = \"+08:00\" ;"), text.constData());
        // 2024-05-02 10:20:24 at UTC+8 is 02:20:24 UTC.
        QVERIFY2(text.contains("time = 1714616424, 1714616700, 1714617000 ;"), text.constData());
        // ncdump prints a fill value as "_", so window 2 keeps its place between 0.31 and 0.52.
        QVERIFY2(text.contains("Hmax = 0.31, _, 0.52 ;"), text.constData());
    }

    // PelagoA: a double click on a value column plots it; the time columns open nothing.
    void curveWindow_valueColumnsOnly() {
        makeWindow(BuildProfile::pelagoA());
        auto* curves = qobject_cast<WaveCurveWindow*>(window_->secondaryWindows()->waveCurves);
        QVERIFY(curves);
        QVERIFY(writeFile(basePath() + "_wave.csv", kResults));
        results()->present(basePath());

        // Column 6 holds the time of the highest wave, which cannot be plotted as a value.
        results()->openCurve(6); // would not return before the window closes
        QVERIFY(!curves->isVisible());

        int points = -1;
        QString title;
        // Queued before openCurve, which blocks while the window is open; the window's own event
        // loop then runs it.
        QTimer::singleShot(0, this, [&] {
            QTRY_COMPARE(curves->series()->count(), 2); // "abc" is no number
            // Taken while the window is open and compared after openCurve has returned.
            points = curves->series()->count();
            title = curves->chart()->title();
            QTest::keyClick(curves, Qt::Key_Escape);
        });
        results()->openCurve(7);
        QCOMPARE(points, 2);
        QCOMPARE(title, QStringLiteral("最大波高"));
        // The x value is the window number, not the position: the second point belongs to window
        // 3, since window 2 has no value.
        QCOMPARE(curves->series()->at(1), QPointF(3, 0.52));
        QVERIFY(!curves->isVisible());
    }
};

// Supplies main with an application object that can show widgets. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(WaveWindowsTest)
#include "test_wave_windows.moc"
