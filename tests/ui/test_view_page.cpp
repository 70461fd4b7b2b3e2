/*
 * Drives the data page of the real main window over files made on the spot: opening and paging a
 * data CSV, the chart, the water constants, the clock offset, the barometric series, export and
 * the tide analysis. A test calls makeWindow(), which lays out raw file, CSV and constants in a
 * temporary folder before the window is built, and then mostly openFirstFile(), which clicks the
 * file and waits for openFinished. Opening, export and analysis end through the event loop, so
 * signal spies and QTRY checks wait for them. Window and folder are shared members that init()
 * renews before each test.
 */
#include "app_fixture.h"
#include "main_window.h"
#include "pages/view_page.h"
#include "raw_fixture.h"
#include "secondary_windows.h"
#include "shell/build_profile.h"
#include "shell/persisted_state.h"
#include "tide/tide_prediction.h"
#include "view/barometric_chooser.h"
#include "view/chart_window.h"
#include "view/clock_offset_file.h"
#include "view/csv_constants_file.h"
#include "view/line_count_file.h"
#include "view/local_file_delegate.h"
#include "view/overview_window.h"
#include "view/table_page_model.h"
#include "view/tides_window.h"
#include "view/view_page_controller.h"
#include "view/wait_dialog.h"
#include "view/water_constant_fields.h"
#include "widgets/image_button.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace pelago;

namespace {

// The path of the raw file below the raw folder; kName is the same name without folder and
// extension, from which the CSV's path is built. The two must be changed together, and the time
// stamp 20240503101112 is used again by the test of the blue list entry.
const QString kItem = QStringLiteral("SN1001/20240502 140500_ID7_20240503101112_tide.hyr");
const QString kName = QStringLiteral("20240502 140500_ID7_20240503101112_tide");

// A data CSV as the export writes it: pressure and temperature, two empty fields, depth. Every
// seventh record lies at the surface and has no depth.
QByteArray dataCsv(int records) {
    // Two titles are left empty on purpose: the table must give such columns a name of its own.
    // Depth is column 6, counted from 0.
    QByteArray csv = QStringLiteral("序号,时间,压力(kPa),温度(℃),,,深度(m)\r\n").toUtf8();
    for (int n = 1; n <= records; ++n) {
        // The seconds run round after 60 records, so the times are in rising order only for the
        // first 59.
        const QByteArray time = "2024-05-02 14:05:" + QByteArray::number(n % 60).rightJustified(2, '0');
        // Record 1 has 0.125 m and record 2 has 0.250 m, while record 7 has an empty field.
        const QByteArray depth = n % 7 == 0 ? QByteArray() : QByteArray::number(n * 0.125, 'f', 3);
        // Record 1 reads 201.456789 and -1.990001. With three decimals the pressure shows 201.456
        // when cut but 201.457 when rounded, so the table's way of shortening can be told.
        csv += QByteArray::number(n) + ',' + time + ',' + QByteArray::number(200 + n) + ".456789,-1." +
               QByteArray::number(990000 + n) + ",,," + depth + "\r\n";
    }
    return csv;
}

// Sixteen days of a tide gauge, a record a minute: M2 of 0.8 m at 120° and K1 of 0.3 m at 200° over
// a mean level of 6 m (node corrections included), the clock in UTC.
QByteArray tideCsv() {
    QList<ConstituentFit> truth;
    for (const auto& [name, amplitude, phase] :
         {std::tuple{"M2", 0.8, 120.0}, std::tuple{"K1", 0.3, 200.0}}) {
        ConstituentFit c;
        c.name = QString::fromLatin1(name);
        c.amplitudeM = amplitude;
        c.phaseDeg = phase;
        truth << c;
    }
    TidePrediction prediction;
    QString error;
    // The levels come from the program's own prediction, so an analysis of the series should give
    // back the amplitudes and phases put in here.
    prediction.setConstituents(6.0, truth, &error);
    // 8894 days of 86400 s. It is the same instant as the QDateTime further down, and the two must
    // be changed together, or times and levels would no longer agree.
    constexpr qint64 kStart2000 = 768441600; // 2024-05-08 00:00:00, seconds since 2000-01-01
    std::vector<double> times;
    // 16 days of 1440 minutes make 23040 records.
    for (qint64 t = 0; t < 16 * 86400; t += 60)
        times.push_back(double(kStart2000 + t));
    const std::vector<double> levels = prediction.levelsAt(times);
    QByteArray csv = QStringLiteral("序号,时间,压力(kPa),温度(℃),,,深度(m)\r\n").toUtf8();
    // In UTC, so the written times do not depend on the time zone or clock change of the machine
    // that runs the test.
    const QDateTime start(QDate(2024, 5, 8), QTime(0, 0), Qt::UTC);
    for (size_t i = 0; i < times.size(); ++i)
        csv += QByteArray::number(qint64(i + 1)) + ',' +
               start.addSecs(qint64(i) * 60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1() +
               ",160.5,12.25,,," + QByteArray::number(levels[i], 'f', 4) + "\r\n";
    return csv;
}

// Makes the parent folder first and overwrites a file that is there. A failed open and a short
// write both give false, so callers wrap it in QVERIFY.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A raw file of one small-memory page with two records of 200 kPa (integer pressure words).
QByteArray tideRawFile() {
    // The words hold 200000 for 200 kPa, a round figure that lets the depths expected below be
    // worked out by hand.
    const QByteArray pageBytes =
        test::page(4096, 800000000, {test::word(0x71, 200000), test::word(0x71, 200000)});
    // The header is made for the length of the page that follows, so the page has to be built
    // first.
    return test::headerFor(0x1FFF, pageBytes.size()).toBytes() + pageBytes;
}

// A double click as the window system delivers it (press, release, press and double click,
// release), so that the view sees its second press.
void doubleClick(QTableView* table, int row, int column) {
    // The cell's centre is in viewport coordinates and is mapped to the top window, since the
    // events go to the window's native handle. That handle exists only once the window has been
    // shown, so callers call show() first.
    const QPoint at = table->visualRect(table->model()->index(row, column)).center();
    QWidget* top = table->window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, table->viewport()->mapTo(top, at));
}

void click(QWidget* w) {
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

// The data page of the real main window over a small fixture data CSV.
class ViewPageTest : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> dir_;
    // Declared after the folder, so it is destroyed before it and the window does not outlive its
    // files.
    std::unique_ptr<MainWindow> window_;

    // The pointers these give belong to the window and must be fetched again after makeWindow() or
    // reset().
    ViewPageController* controller() { return window_->viewController(); }
    TablePageModel* model() { return window_->viewPage()->tableModel(); }
    // The export folder repeats the raw file's subfolder SN1001 and keeps its name with the
    // extension .CSV.
    QString csvPath() {
        return dir_->filePath(QStringLiteral("H_recoder/SN1001/") + kName + QStringLiteral(".CSV"));
    }

    // A window whose raw folder holds the fixture file and whose export folder already holds its
    // data CSV of `records` records, showing the data page.
    void makeWindow(int records, const BuildProfile& profile = BuildProfile::pelagoB(),
                    const QByteArray& csv = {}) {
        // The files are written before the window is built, so that it finds its configuration and
        // the raw file when it starts.
        QVERIFY(writeFile(dir_->filePath(QStringLiteral("Dororo.ini")), "[CONFIG]\r\nAUTOSTART=0\r\n"));
        // These zero bytes hold no records, so a table that shows can only come from the CSV.
        // Tests that need decoding put a real raw file in its place.
        QVERIFY(writeFile(dir_->filePath(QStringLiteral("bakhyr/")) + kItem, QByteArray(1024, '\0')));
        // A CSV handed in replaces the generated one, and the record count then has no effect.
        QVERIFY(writeFile(csvPath(), csv.isEmpty() ? dataCsv(records) : csv));
        window_ = std::make_unique<MainWindow>(profile, AppFolder(dir_->path()), profile.programName);
        // A reference to the live settings: the page sizes and decimals set here are what the
        // table uses and what the expected cells rest on.
        AppSettings& s = window_->shell().settings();
        s.tableRows = 20;
        s.temperatureDecimals = 2;
        s.pressureDecimals = 3;
        // The CSV above stands for one decoded with the window's constants.
        QVERIFY(CsvConstantsFile::write(csvPath(), s));
        window_->showPage(2);
    }

    // Clicks the first local file and waits until its table shows.
    void openFirstFile() {
        QListWidget* list = window_->viewPage()->localFileList();
        QCOMPARE(list->count(), 1);
        // Made before the click, so the signal cannot be missed.
        QSignalSpy finished(controller(), &ViewPageController::openFinished);
        // The click goes to the viewport, because the item's rectangle is given in its
        // coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        // The wait dialog is up when the click returns, while the file is still being opened; it
        // must be gone again once the result is in.
        QVERIFY(window_->secondaryWindows()->exportWait->isVisible());
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!window_->secondaryWindows()->exportWait->isVisible());
    }

  private slots:
    void init() {
        // The window goes first, because the next line deletes the folder it works in.
        window_.reset();
        dir_.emplace(); // a fresh folder for every test
        QVERIFY(test::copyAppAssets(dir_->path()));
    }
    void cleanup() { window_.reset(); }

    void openFile_showsPagesOneTwoAndLast() {
        // With 20 rows to a page, 45 records make pages of 1 to 20, 21 to 40 and 41 to 45: a
        // first, a middle and a last one.
        makeWindow(45);
        ViewPage* page = window_->viewPage();
        openFirstFile();
        QCOMPARE(controller()->csvPath(), csvPath());
        QVERIFY(window_->shell().journal().lines().last().endsWith(QStringLiteral("查看文件：") + kItem));
        QCOMPARE(page->linesLabel()->text(), QStringLiteral("Lines: 45"));
        // The cached count is of lines and includes the heading, hence one more than the 45
        // records on the label.
        QCOMPARE(LineCountFile::read(csvPath()), qint64(46));

        // Page 1: records 1..20, only "next".
        QCOMPARE(model()->rowCount(), 20);
        QCOMPARE(model()->cell(0, 0), QStringLiteral("1"));
        QCOMPARE(model()->cell(0, 1), QStringLiteral("2024-05-02 14:05:01"));
        QCOMPARE(model()->cell(0, 2), QStringLiteral("201.456")); // pressure decimals, cut
        QCOMPARE(model()->cell(0, 3), QStringLiteral("-1.99"));   // temperature decimals, cut not rounded
        // Record 1 times 0.125 m; column 6 is the depth.
        QCOMPARE(model()->cell(0, 6), QStringLiteral("0.125"));
        QCOMPARE(model()->cell(19, 0), QStringLiteral("20"));
        QCOMPARE(model()->headerTitle(0), QStringLiteral("序号"));
        QCOMPARE(model()->headerTitle(2), QStringLiteral("压力(kPa)"));
        QCOMPARE(model()->headerTitle(4), QStringLiteral("数据4")); // empty in the CSV: gridst6
        QCOMPARE(model()->headerTitle(6), QStringLiteral("深度(m)"));
        QCOMPARE(model()->headerTitle(7), QString());
        QCOMPARE(model()->headerTitle(10), QStringLiteral("内部值"));
        QVERIFY(page->previousPageButton()->isHidden());
        QVERIFY(!page->nextPageButton()->isHidden());

        // Paging is done when the click returns, so page number and cells can be checked without
        // waiting.
        click(page->nextPageButton());
        QCOMPARE(controller()->pageNumber(), 2);
        QCOMPARE(model()->rowCount(), 20);
        QCOMPARE(model()->cell(0, 0), QStringLiteral("21"));
        QCOMPARE(model()->cell(19, 0), QStringLiteral("40"));
        // The middle page is the one that offers both directions.
        QVERIFY(!page->previousPageButton()->isHidden());
        QVERIFY(!page->nextPageButton()->isHidden());

        click(page->nextPageButton());
        QCOMPARE(controller()->pageNumber(), 3);
        // 45 - 2 * 20 = 5 records are left for the last page.
        QCOMPARE(model()->rowCount(), 5);
        QCOMPARE(model()->cell(4, 0), QStringLiteral("45"));
        QVERIFY(!page->previousPageButton()->isHidden());
        QVERIFY(page->nextPageButton()->isHidden());

        click(page->previousPageButton());
        QCOMPARE(controller()->pageNumber(), 2);
        QCOMPARE(model()->cell(0, 0), QStringLiteral("21"));
    }

    void smallFile_oneTableNoNavigation_staleCountKept() {
        makeWindow(12);
        // A count cached for an earlier CSV of that name stays (the cache is never refreshed).
        QVERIFY(LineCountFile::write(csvPath(), 11));
        openFirstFile();
        QCOMPARE(window_->viewPage()->linesLabel()->text(), QStringLiteral("Lines: 10"));
        QCOMPARE(model()->rowCount(), 10);
        // Ten records fit into one table of 20 rows, so neither button has anywhere to go.
        QVERIFY(window_->viewPage()->previousPageButton()->isHidden());
        QVERIFY(window_->viewPage()->nextPageButton()->isHidden());
    }

    void missingRawFile_leavesTableAsItWas() {
        makeWindow(30);
        openFirstFile();
        // The data CSV is still there, yet opening must fail: the raw file is required even when
        // no decoding is needed.
        QFile::remove(dir_->filePath(QStringLiteral("bakhyr/")) + kItem);
        QSignalSpy finished(controller(), &ViewPageController::openFinished);
        // Opens the entry that the earlier click made current; the list is not clicked again.
        controller()->openLocalFile();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        // Record 1 still stands in the first cell, so a failed open does not empty the table.
        QCOMPARE(model()->cell(0, 0), QStringLiteral("1"));
        QVERIFY(!window_->secondaryWindows()->exportWait->isVisible());
    }

    void calculationRunning_refusesToOpen() {
        makeWindow(30);
        QStringList messages;
        controller()->setMessageSink([&](const QString& m) { messages.append(m); });
        // The controller asks this function whether a calculation is running, so no real one has
        // to be started.
        controller()->setCalculationRunning([] { return true; });
        QSignalSpy finished(controller(), &ViewPageController::openFinished);
        QListWidget* list = window_->viewPage()->localFileList();
        // Makes the entry current without a click, which leaves the call below as the one request
        // to open.
        list->setCurrentRow(0);
        controller()->openLocalFile();
        // openFinished comes for a refused request too, so whoever waits for it is not left
        // waiting.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(messages, QStringList{QStringLiteral("Calculation in progress.")});
        QVERIFY(controller()->csvPath().isEmpty());
    }

    void localList_ticksUndoneAndLatestDownloadBlue() {
        makeWindow(30);
        QListWidgetItem* item = window_->viewPage()->localFileList()->item(0);
        // The tick is taken back before this call returns; the list shows check boxes that cannot
        // stay ticked this way.
        item->setCheckState(Qt::Checked);
        QCOMPARE(item->checkState(), Qt::Unchecked);
        LocalFileDelegate* delegate = controller()->localFileDelegate();
        QCOMPARE(delegate->colourFor(item->text()), QColor(Qt::black));
        // The time equals the stamp near the end of the item's name, which marks the entry as the
        // latest download. The delegate asks anew on each call, so the colour changes from black
        // without rebuilding the list.
        controller()->setLastDownloadTimeSource([] { return QStringLiteral("20240503101112"); });
        QCOMPARE(delegate->colourFor(item->text()), QColor(Qt::blue));
    }

    void rowClick_highlightsFromColumnOne() {
        makeWindow(30);
        openFirstFile();
        QTableView* table = window_->viewPage()->table();
        window_->show();
        // Clicks column 2, yet the whole row from column 1 on is coloured; the number in column 0
        // keeps its plain background, as does the row above.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(model()->index(3, 2)).center());
        QCOMPARE(model()->highlightedRow(), 3);
        QCOMPARE(model()->index(3, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0x80, 0x80, 0x00));
        QVERIFY(!model()->index(3, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(!model()->index(2, 1).data(Qt::BackgroundRole).isValid());
    }

    void doubleClick_opensChartWithTheColumnsSeries() {
        makeWindow(30);
        openFirstFile();
        window_->show();
        QTableView* table = window_->viewPage()->table();
        ChartWindow* chart = window_->secondaryWindows()->dataChart;
        // An empty cell opens nothing.
        doubleClick(table, 0, 8);
        QVERIFY(!chart->isVisible());
        // Column 2 (pressure): series B only.
        QTest::qWait(QApplication::doubleClickInterval() + 50); // two separate double clicks
        // Columns and series are numbered differently: pressure is column 2 but series 1,
        // temperature is column 3 but series 0.
        doubleClick(table, 0, 2);
        QTRY_VERIFY(chart->isVisible());
        // 20 points and not 30: the chart draws the records of the table page shown.
        QTRY_COMPARE(chart->series(1)->count(), 20);
        QCOMPARE(chart->series(0)->count(), 0);
        QVERIFY(!chart->seriesBox(0)->isChecked() && chart->seriesBox(1)->isChecked());
        QCOMPARE(chart->seriesBox(1)->text(), QStringLiteral("压力"));
        QCOMPARE(chart->seriesBox(0)->text(), QStringLiteral("温度"));
        // The data CSV names no third column: the legend names it as the title does.
        QCOMPARE(chart->series(2)->name(), QStringLiteral("电导率"));
        // The curve takes the value as cut for the table, not the 201.456789 of the CSV.
        QCOMPARE(chart->series(1)->at(0).y(), 201.456);
        // Ticking the other boxes rebuilds the curves; column 4 is empty, so C stays empty.
        chart->seriesBox(0)->click();
        chart->seriesBox(2)->click();
        QCOMPARE(chart->series(0)->count(), 20);
        QCOMPARE(chart->series(0)->at(0).y(), -1.99);
        QCOMPARE(chart->series(2)->count(), 0);
        // The boxes keep a fixed distance from the right and bottom edges, so the expected place
        // is worked out from the window's present size.
        QCOMPARE(chart->seriesBox(0)->geometry().topLeft(),
                 QPoint(chart->width() - 88, chart->height() - 160));
        QCOMPARE(chart->hintBox()->geometry().top(), chart->height() - 60);
        QTest::keyClick(chart, Qt::Key_Escape);
        QVERIFY(!chart->isVisible());
    }

    void waveMenu_conditionsAndCaptions() {
        makeWindow(30);
        openFirstFile();
        QVERIFY(!controller()->waveMenuAllowed()); // other SOFTTYPE, and only 30 records
        // One of two conditions; with 30 records the menu must still be refused.
        window_->shell().settings().softType = 135;
        QVERIFY(!controller()->waveMenuAllowed()); // 30 records
        // The record count is read from the label's text, so changing the label is enough to stand
        // for a longer file.
        window_->viewPage()->linesLabel()->setText(QStringLiteral("Lines: 1024"));
        QVERIFY(controller()->waveMenuAllowed());
        QCOMPARE(controller()->waveRunAction()->text(), QStringLiteral("计算/显示波参数"));
        QCOMPARE(controller()->waveEraseAction()->text(), QStringLiteral("清除上次波浪参数"));
        QVERIFY(controller()->waveRunAction()->isEnabled()); // connected to the wave calculation
    }

    // Each row gives the keys typed, the text left in the field, the value stored, and whether the
    // field is marked as refused. A refused text stays visible while the setting falls back to its
    // default.
    void waterConstantField_filtersAndFallsBack_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("density, second point dropped") << "densityField"
                                                       << "1..03"
                                                       << "1.03" << 1.03 << false;
        // The filter leaves nothing of "g", and an empty field counts as refused: the default 9.8
        // is stored.
        QTest::newRow("gravity, letters dropped") << "gravityField"
                                                  << "g"
                                                  << "" << 9.8 << true;
        // Letters go, and the comma becomes a decimal point.
        QTest::newRow("gravity, comma as point") << "gravityField"
                                                 << "abc9,8x"
                                                 << "9.8" << 9.8 << false;
        // Can be read as a number but is out of range. The stored 9.8 is the default, not the
        // typed value without its sign.
        QTest::newRow("gravity below zero") << "gravityField"
                                            << "-9.8"
                                            << "-9.8" << 9.8 << true;
        // Unlike gravity and distance, the correction may be negative.
        QTest::newRow("correction") << "correctionField"
                                    << "-90.5"
                                    << "-90.5" << -90.5 << false;
        // "1e" passes the filter, since it could be the start of an exponent, but it is no number
        // as it stands, so -100 is stored.
        QTest::newRow("correction unreadable") << "correctionField"
                                               << "1e"
                                               << "1e" << -100.0 << true;
        QTest::newRow("distance, leading point") << "probeDistanceField"
                                                 << ".9"
                                                 << "0.9" << 0.9 << false;
        QTest::newRow("distance unreadable") << "probeDistanceField"
                                             << "-"
                                             << "-" << 0.85 << true;
        QTest::newRow("distance below zero") << "probeDistanceField"
                                             << "-1"
                                             << "-1" << 0.85 << true;
    }
    void waterConstantField_filtersAndFallsBack() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, value);
        QFETCH(bool, refused);
        makeWindow(1);
        // Looked up by object name, which lets one function serve all four fields.
        auto* edit = window_->viewPage()->findChild<QLineEdit*>(field);
        QVERIFY(edit);
        edit->clear();
        // Keys arrive one by one, so "-90.5" passes through a lone "-" that cannot be read. The
        // refused mark has to go again once the text is good.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(edit->cursorPosition(), int(shown.size()));
        const AppSettings& s = window_->shell().settings();
        // Maps the object names of the data rows to the settings behind them.
        const QHash<QString, double> stored{{"densityField", s.density},
                                            {"gravityField", s.gravity},
                                            {"correctionField", s.pressureCorrection},
                                            {"probeDistanceField", double(s.probeToSeabed)}};
        // 0.9 in single precision is not the double 0.9, so both sides are brought to float before
        // they are compared.
        if (field == QStringLiteral("probeDistanceField"))
            QCOMPARE(float(stored.value(field)), float(value)); // kept in single precision
        else
            QCOMPARE(stored.value(field), value);
        QCOMPARE(edit->property(WaterConstantFields::kRefusedProperty).toBool(), refused);
    }

    // A new folder starts with the distance the wave calculation of pelago-cli assumes too.
    void probeDistance_newFolderStartsAtDefault() {
        makeWindow(1);
        // The field shows three decimals, and the default must not come up marked as refused.
        QCOMPARE(window_->viewPage()->probeDistanceField()->text(), QStringLiteral("0.850"));
        QCOMPARE(window_->shell().settings().probeToSeabed, 0.85f);
        QVERIFY(!window_->viewPage()
                     ->probeDistanceField()
                     ->property(WaterConstantFields::kRefusedProperty)
                     .toBool());
    }

    // Every row of the water constants group has a place of its own, in both languages: no caption
    // or field lies over another.
    void waterConstantRows_doNotOverlap_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("chinese") << "chinese";
        QTest::newRow("english") << "english";
    }
    void waterConstantRows_doNotOverlap() {
        QFETCH(QString, language);
        makeWindow(1);
        // The captions differ in length between the languages, so the language is set before the
        // layout is measured.
        window_->chooseLanguage(language);
        window_->showPage(2);
        window_->show();
        QWidget* group = window_->viewPage()->barometricField()->parentWidget();
        QTRY_VERIFY(group->isVisible());
        QList<QWidget*> shown;
        // Direct children only: a widget nested deeper lies inside its parent's rectangle and
        // would count as an overlap.
        for (QWidget* w : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) shown << w;
        // Keeps the loop below from passing because it found little or nothing to compare.
        QVERIFY(shown.size() >= 12); // five captions with their fields, the two series buttons
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // An empty rectangle intersects nothing, so a widget squeezed to no size would slip
            // through the overlap check.
            QVERIFY2(!shown[i]->geometry().isEmpty(), qPrintable(shown[i]->objectName()));
            // Starts after i, so each pair is compared once and no widget with itself.
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                         qPrintable(QStringLiteral("%1 over %2")
                                        .arg(shown[i]->metaObject()->className(),
                                             shown[j]->metaObject()->className())));
        }
        QCOMPARE(window_->viewPage()->utcOffsetField()->toolTip().isEmpty(), false);
    }

    void waterConstants_editedGravityDecodesTheNextFileAndIsSaved() {
        makeWindow(1);
        QVERIFY(writeFile(dir_->filePath(QStringLiteral("bakhyr/")) + kItem, tideRawFile()));
        // With the CSV gone, opening the file has to decode the raw data with the constants in
        // force at that moment.
        QVERIFY(QFile::remove(csvPath())); // no data CSV made with the old constants yet
        QLineEdit* gravity = window_->viewPage()->gravityField();
        gravity->clear();
        QTest::keyClicks(gravity, QStringLiteral("10"));
        openFirstFile();
        QFile csv(csvPath());
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        QVERIFY(lines.size() > 2);
        // (200 kPa - 100 kPa) / 1.025 / 10
        QCOMPARE(lines.at(1).trimmed().split(',').value(6), QByteArray("9.756"));
        // Closing the window is what writes the settings to disk; they are then read into a fresh
        // object, not taken from the window's memory.
        window_->close();
        AppSettings saved;
        QVERIFY(loadPersistedState(dir_->filePath(QStringLiteral("dororo.d")), saved));
        QCOMPARE(saved.gravity, 10.0);
        QCOMPARE(saved.density, 1.025);
    }

    // The clock's offset is fixed when the file is first opened, kept when edited, and a text that is
    // no offset is refused with the kept one shown again.
    void clockOffsetField_fixedOnOpenKeptWhenEdited() {
        makeWindow(30);
        QLineEdit* field = window_->viewPage()->utcOffsetField();
        // There is nothing to keep an offset for until a file is open.
        QVERIFY(!field->isEnabled());
        QVERIFY(!QFileInfo::exists(ClockOffsetFile::pathFor(csvPath())));
        openFirstFile();
        QVERIFY(field->isEnabled());
        QFile kept(ClockOffsetFile::pathFor(csvPath()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The offset is stored in a file of its own beside the CSV, as the field's text and a line
        // end.
        QCOMPARE(QString::fromLatin1(kept.readAll()), field->text() + QStringLiteral("\r\n"));
        kept.close();
        QVERIFY(UtcOffset::parse(field->text()));

        QStringList messages;
        controller()->setMessageSink([&](const QString& m) { messages << m; });
        field->setText(QStringLiteral("-0330"));
        // setText() does not emit this signal, so the test sends it as leaving the field would.
        emit field->editingFinished();
        QCOMPARE(field->text(), QStringLiteral("-03:30"));
        // Three and a half hours are 12600 s, negative for a clock behind UTC. The text without a
        // colon is taken and shown again in the full form.
        QCOMPARE(ClockOffsetFile::read(csvPath()), std::optional<UtcOffset>(UtcOffset{-12600}));
        QVERIFY(window_->shell().journal().lines().last().endsWith(QStringLiteral(": -03:30")));
        QVERIFY(messages.isEmpty());

        field->setText(QStringLiteral("8"));
        // A bare "8" is not accepted as an offset: one message comes up, and both field and file
        // go back to -03:30.
        emit field->editingFinished();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(field->text(), QStringLiteral("-03:30"));
        QCOMPARE(ClockOffsetFile::read(csvPath()), std::optional<UtcOffset>(UtcOffset{-12600}));

        // Opened again, the file shows the offset it was given.
        window_.reset();
        // Uses the same folder again, since init() does not run in between. The raw file and CSV
        // are written anew while the offset file is left as it is, so the offset can only come
        // from there.
        makeWindow(30);
        openFirstFile();
        QCOMPARE(window_->viewPage()->utcOffsetField()->text(), QStringLiteral("-03:30"));
    }

    // The series chooser beside the water constants: a file that gives no series is refused and
    // changes nothing; a good one is shown, decodes the next file opened and is cleared again.
    void barometricChooser_choosesRefusesAndClears() {
        makeWindow(1);
        // A raw file that can be decoded is needed, because the chosen series takes effect in the
        // decoding.
        QVERIFY(writeFile(dir_->filePath(QStringLiteral("bakhyr/")) + kItem, tideRawFile()));
        ViewPage* page = window_->viewPage();
        auto* chooser = window_->findChild<BarometricChooser*>(QStringLiteral("barometricChooser"));
        QVERIFY(chooser);
        const AppSettings& s = window_->shell().settings();
        QVERIFY(page->barometricField()->text().isEmpty());
        QVERIFY(!page->barometricClearButton()->isEnabled());
        QSignalSpy changed(chooser, &BarometricChooser::seriesChanged);

        const QString bad = dir_->filePath(QStringLiteral("bad.csv"));
        const QString good = dir_->filePath(QStringLiteral("baro.csv"));
        // 1013 is a pressure in hPa under a heading that says kPa, which is far too high and must
        // be refused by its value.
        QVERIFY(writeFile(bad, "time,kPa\r\n2025-05-08 06:00:00,1013\r\n")); // hPa
        QVERIFY(writeFile(good, "2025-05-08 06:00:00,101\r\n2025-05-08 07:00:00,101\r\n"));
        QStringList offers{bad, good};
        // Each click takes the next path from the list: the bad file first, then the good one.
        chooser->setFileChooser([&] { return offers.takeFirst(); });
        click(page->barometricChooseButton());
        QVERIFY(page->barometricField()->property(BarometricChooser::kRefusedProperty).toBool());
        QVERIFY(
            page->barometricField()->toolTip().contains(QStringLiteral("1013 is no atmospheric pressure")));
        QVERIFY(s.barometricSeriesPath.isEmpty());
        // A refused file must not be announced, or listeners would act on a series that was not
        // taken.
        QCOMPARE(changed.size(), 0);

        click(page->barometricChooseButton());
        QVERIFY(!page->barometricField()->property(BarometricChooser::kRefusedProperty).toBool());
        QCOMPARE(page->barometricField()->text(), good);
        QCOMPARE(s.barometricSeriesPath, good);
        QVERIFY(page->barometricClearButton()->isEnabled());
        QCOMPARE(changed.size(), 1);

        // The data CSV of the fixture was made with the constant: it is decoded again.
        // (200 kPa - 101 kPa) / 1.025 / 9.8 = 9.856 m
        openFirstFile();
        QFile csv(csvPath());
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // With the constant of 100 kPa the depth would be 9.955 m, so 9.856 shows both that the
        // CSV was made again and that the series was used.
        QCOMPARE(csv.readAll().split('\n').value(1).trimmed().split(',').value(6), QByteArray("9.856"));

        click(page->barometricClearButton());
        QVERIFY(s.barometricSeriesPath.isEmpty());
        QVERIFY(page->barometricField()->text().isEmpty());
        QVERIFY(!page->barometricClearButton()->isEnabled());
        // Clearing counts as a change and is announced with an empty path.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.last().first().toString(), QString());
    }

    void exportButton_asksAgainAfterNoAndCopiesTheCsv() {
        makeWindow(30);
        window_->viewPage()->localFileList()->setCurrentRow(0);
        const QString existing = dir_->filePath(QStringLiteral("out/existing.csv"));
        const QString chosen = dir_->filePath(QStringLiteral("out/chosen.csv"));
        QVERIFY(writeFile(existing, "keep"));
        // Names typed without an extension get the filter's ".csv".
        QStringList offers{existing.chopped(4), chosen.chopped(4)};
        int questions = 0;
        // Once the offers are used up the function gives an empty path, so a further request
        // cannot take from an empty list.
        controller()->setSavePathChooser([&] { return offers.isEmpty() ? QString() : offers.takeFirst(); });
        controller()->setReplaceQuestion([&](const QString& q) {
            ++questions;
            // The question is not empty, so the answer is false, meaning "No". The controller then
            // asks for a path again and gets the second one, which needs no question.
            return q.isEmpty(); // "No" to the question about the existing file
        });
        QSignalSpy done(controller(), &ViewPageController::exportFinished);
        click(window_->viewPage()->exportButton());
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(questions, 1);
        QCOMPARE(done.first().at(0).toBool(), true);
        QCOMPARE(done.first().at(1).toString(), chosen);
        QFile copy(chosen);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The copy is the data CSV byte for byte behind a UTF-8 byte order mark.
        QCOMPARE(copy.readAll(), "\xEF\xBB\xBF" + dataCsv(30));
        QFile kept(existing);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // After "No" the existing file must be untouched.
        QCOMPARE(kept.readAll(), QByteArray("keep"));
        const QString logged = window_->shell().journal().lines().last();
        QVERIFY(logged.startsWith(QStringLiteral("数据已导出到文件：") + chosen + QStringLiteral("(")));
        QCOMPARE(window_->viewPage()->exportNote()->text(), logged); // said on the data page too
        QVERIFY(logged.endsWith(QStringLiteral(").")));
    }

    // The tides button analyses the open file off the window's thread, lists the constituents it
    // finds, saves the table where asked and opens the chart of observed, predicted and residual.
    void tidesButton_analysesListsSavesAndCharts() {
        // The record count is 0 because the tide series is handed in and used instead.
        makeWindow(0, BuildProfile::pelagoB(), tideCsv());
        openFirstFile();
        QCOMPARE(window_->viewPage()->tidesButton()->caption(), QStringLiteral("潮汐"));
        click(window_->viewPage()->tidesButton());
        TidesWindow* tides = controller()->tidesWindow();
        QVERIFY(tides);
        QVERIFY(tides->isVisible());
        // Made after the click and still in time: the result reaches the window through the event
        // loop, which the test does not enter before the wait below.
        QSignalSpy finished(tides, &TidesWindow::finished);
        QVERIFY(tides->isRunning()); // the window's thread is free meanwhile
        QVERIFY(!tides->saveButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(tides->progressBar()->value(), tides->progressBar()->maximum());

        // The table: M2 and K1 as made, the constituents 16 days cannot resolve left out.
        QTableWidget* table = tides->table();
        QCOMPARE(table->columnCount(), TidesWindow::kTableColumns);
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("振幅(m)"));
        QHash<QString, int> rows;
        // Indexes the rows by constituent name, so the checks do not depend on the order of the
        // table.
        for (int r = 0; r < table->rowCount(); ++r)
            rows.insert(table->item(r, 0)->text(), r);
        QVERIFY(rows.contains(QStringLiteral("M2")) && rows.contains(QStringLiteral("K1")));
        // M2 and N2 drift apart by one full cycle in about 27.6 days, so 16 days are too short to
        // separate them, and N2 must not be listed.
        QVERIFY(!rows.contains(QStringLiteral("N2")));
        const auto cell = [&](const char* name, int column) {
            // value() gives row 0 for an unknown name, so the check that M2 and K1 are present has
            // to come first.
            return table->item(rows.value(QString::fromLatin1(name)), column)->text().toDouble();
        };
        // The amplitude must come back within 2 mm and the phase within half a degree; the levels
        // were written with four decimals, so exact equality cannot be asked.
        QVERIFY(std::abs(cell("M2", 2) - 0.8) < 0.002);
        QVERIFY(std::abs(cell("M2", 3) - 120.0) < 0.5);
        QVERIFY(std::abs(cell("K1", 2) - 0.3) < 0.002);
        QVERIFY(std::abs(cell("K1", 3) - 200.0) < 0.5);
        QVERIFY(tides->statusLabel()->text().startsWith(QStringLiteral("平均水位 6.00")));
        // Without ".CSV", the common stem of the files the analysis leaves beside the data.
        const QString base = csvPath().chopped(4);
        QVERIFY(QFileInfo::exists(base + QStringLiteral("_constituents.csv")));
        QVERIFY(QFileInfo::exists(base + QStringLiteral("_tide.csv")));

        // Save: the table as written beside the data, under the chosen name (".csv" added).
        const QString chosen = dir_->filePath(QStringLiteral("out/table"));
        // Made by the test, so the save does not depend on the program creating the folder.
        QDir().mkpath(dir_->filePath(QStringLiteral("out")));
        tides->setSavePathChooser([&] { return chosen; });
        QSignalSpy saved(tides, &TidesWindow::tableSaved);
        tides->saveButton()->click();
        QCOMPARE(saved.size(), 1);
        QFile copy(chosen + QStringLiteral(".csv")), original(base + QStringLiteral("_constituents.csv"));
        QVERIFY(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        // The saved table must equal the one beside the data byte for byte, not merely hold the
        // same numbers.
        QCOMPARE(copy.readAll(), original.readAll());

        // Chart: the overview of the tide series, its three series by name.
        tides->chartButton()->click();
        OverviewWindow* chart = tides->chartWindow();
        QVERIFY(chart && chart->isVisible());
        QCOMPARE(int(chart->chart()->allSeries().size()), 3);
        QCOMPARE(chart->chart()->allSeries()[1].name, QStringLiteral("predicted"));
        QCOMPARE(chart->chart()->summary().recordCount(), qint64(tides->result().series.times.size()));
        // 144 points a day are one every ten minutes, so the records of one minute have been
        // thinned to about 2304 for 16 days. One more or less is allowed at the ends.
        QVERIFY(std::abs(double(tides->result().series.times.size()) - 16 * 144) <= 1);
        // Saves pictures of both windows when the variable gives a path prefix; if it is unset or
        // empty nothing is written, and the outcome of the test does not depend on it.
        const QString shot = qEnvironmentVariable("PELAGO_TIDES_SHOT");
        if (!shot.isEmpty()) {
            tides->grab().save(shot + QStringLiteral("-table.png"));
            chart->grab().save(shot + QStringLiteral("-chart.png"));
        }
    }
};

// Supplies main() with a QApplication and runs the private slots, with init() before and cleanup()
// after each test and data row.
QTEST_MAIN(ViewPageTest)
#include "test_view_page.moc"
