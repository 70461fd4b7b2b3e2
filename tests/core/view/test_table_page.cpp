/*
 * Checks the page arithmetic, cell text, column titles, file list and chart points as plain
 * functions, with no table or chart widget created. Each slot with a matching "_data" slot runs
 * once per row of that table: the body fetches the inputs by column name and compares the result
 * with the expected columns. The other slots carry their inputs in the body. No state passes
 * between slots, so they can run in any order or alone. Only the local list test touches the disk,
 * inside a temporary folder of its own.
 */
#include "view/chart_fill.h"
#include "view/local_file_list.h"
#include "view/table_page.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;

// The data table's page rules, the cells of a row, the column titles, the wave menu condition, the
// local list and the chart's filling rules.
class TablePageTest : public QObject {
    Q_OBJECT

  private slots:
    // The line count includes the csv's title line, so 21 lines are 20 data rows and exactly fill
    // a page of 20. The column names must match the strings used in layout(), since they are
    // looked up at run time.
    void layout_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("lineCount");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("shownPage");
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        // Fewer lines than a page: everything at once, no navigation, back to page 1.
        QTest::newRow("smaller than a page") << 20 << qint64(6) << 1 << 1 << 5 << false << false;
        QTest::newRow("exactly one page") << 20 << qint64(21) << 1 << 1 << 20 << false << false;
        // The page asked for may no longer exist, for example after a larger page size was chosen,
        // so the layout answers with a page that does.
        QTest::newRow("one page, asked for page 3") << 20 << qint64(21) << 3 << 1 << 20 << false << false;
        QTest::newRow("empty csv") << 20 << qint64(1) << 1 << 1 << 0 << false << false;
        // A count of 0 must not turn into -1 data rows once the title line is taken off.
        QTest::newRow("unreadable count") << 20 << qint64(0) << 1 << 1 << 0 << false << false;
        // 22 lines are 21 data rows, one more than a page holds. This is the smallest count that
        // shows "next"; page 2 then holds the single remaining row.
        QTest::newRow("first of two") << 20 << qint64(22) << 1 << 1 << 20 << false << true;
        QTest::newRow("last page, one row") << 20 << qint64(22) << 2 << 2 << 1 << true << false;
        QTest::newRow("middle page") << 20 << qint64(71) << 2 << 2 << 20 << true << true;
        // 71 lines are 70 data rows. Three full pages take 60 of them, which leaves 10 for page 4.
        QTest::newRow("last page, partial") << 20 << qint64(71) << 4 << 4 << 10 << true << false;
        // Whole pages of data: the last page is full and has no "next".
        QTest::newRow("whole pages, last") << 20 << qint64(61) << 3 << 3 << 20 << true << false;
        QTest::newRow("whole pages, before last") << 20 << qint64(61) << 2 << 2 << 20 << true << true;
        // 60 data rows make 3 pages, so page 9 is pulled back to page 3 and the buttons follow the
        // corrected page, not the requested one.
        QTest::newRow("beyond the data") << 20 << qint64(61) << 9 << 3 << 20 << true << false;
        QTest::newRow("page 0") << 20 << qint64(61) << 0 << 1 << 20 << false << true;
    }
    void layout() {
        QFETCH(int, rows);
        QFETCH(qint64, lineCount);
        QFETCH(int, page);
        // The page in the result can differ from the one passed in. A caller has to go on with the
        // returned page, or its rows and buttons will not fit together.
        const TablePageLayout l = TablePage::layout(rows, lineCount, page);
        QTEST(l.page, "shownPage");
        QTEST(l.dataRows, "dataRows");
        QTEST(l.previousShown, "previous");
        QTEST(l.nextShown, "next");
    }

    // Page sizes below 20 are raised to 20. The first line of a page skips the title line and the
    // earlier pages: page 3 of 20 rows starts at 2 * 20 + 1 = 41.
    void rowsPerPage_isAtLeastTwenty() {
        QCOMPARE(TablePage::rowsPerPage(5), 20);
        QCOMPARE(TablePage::rowsPerPage(10000), 10000);
        QCOMPARE(TablePage::firstLineOf(20, 1), qint64(1));
        QCOMPARE(TablePage::firstLineOf(20, 3), qint64(41));
    }

    // The position of the decimal point chooses which limit applies. With one or two characters
    // before it the temperature limit is used, with three the pressure limit, and a minus sign
    // counts as a character.
    void cutDecimals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("temperature");
        QTest::addColumn<int>("pressure");
        QTest::addColumn<QString>("shown");
        // Rounding would give -2.00. Cutting the text keeps the digits that stand in the file.
        QTest::newRow("negative one digit, cut not rounded") << "-1.999999" << 2 << 4 << "-1.99";
        QTest::newRow("two digits") << "25.4567" << 2 << 4 << "25.45";
        QTest::newRow("three digits follow pressure") << "100.98765" << 2 << 4 << "100.9876";
        // "-12" is three characters long, so the pressure limit of 3 applies although the number
        // itself has only two digits.
        QTest::newRow("negative two digits follow pressure") << "-12.98765" << 1 << 3 << "-12.987";
        QTest::newRow("fewer decimals than allowed") << "3.1" << 3 << 3 << "3.1";
        QTest::newRow("no point") << "1013" << 1 << 1 << "1013";
        QTest::newRow("empty") << "" << 2 << 2 << "";
        // One character stands before the point, so the limit of 5 applies. The pressure limit of
        // 1 would have left "9.1".
        QTest::newRow("five decimals") << "9.1234567" << 5 << 1 << "9.12345";
    }
    void cutDecimals() {
        QFETCH(QString, text);
        QFETCH(int, temperature);
        QFETCH(int, pressure);
        QTEST(TablePage::cutDecimals(text, temperature, pressure), "shown");
    }

    // Cells are counted from 0, so columns 2 to 5 are the third to sixth fields. The rest, such as
    // depth in column 6, keep every decimal the file has.
    void rowCells_cutsColumnsTwoToFiveOnly() {
        const QString line =
            QStringLiteral("7,2024-05-02 14:05:00,1013.45678,-1.987654,35.1234,1.23456,10.12345,"
                           "33.1234,1500.1234,4.12345,0.123");
        const QStringList cells = TablePage::rowCells(line, 2, 3);
        QCOMPARE(cells.size(), TablePage::kColumns);
        QCOMPARE(cells.at(0), QStringLiteral("7"));
        QCOMPARE(cells.at(1), QStringLiteral("2024-05-02 14:05:00"));
        // Four characters stand before the point, so the pressure limit of 3 is used here, while
        // the cells in columns 3 to 5 get the temperature limit of 2.
        QCOMPARE(cells.at(2), QStringLiteral("1013.456"));
        QCOMPARE(cells.at(3), QStringLiteral("-1.98"));
        QCOMPARE(cells.at(4), QStringLiteral("35.12"));
        QCOMPARE(cells.at(5), QStringLiteral("1.23"));
        QCOMPARE(cells.at(6), QStringLiteral("10.12345")); // depth as written
        QCOMPARE(cells.at(10), QStringLiteral("0.123"));
        // Pressure and temperature only: the missing fields are empty cells.
        const QStringList short7 =
            TablePage::rowCells(QStringLiteral("1,2024-05-02 14:05:00,101.3,20.5,,,0.1"), 2, 3);
        // This line has seven fields, yet the row is filled up to the full width, so a valid row
        // can be indexed by column without a length check.
        QCOMPARE(short7.size(), TablePage::kColumns);
        QCOMPARE(short7.at(6), QStringLiteral("0.1"));
        QVERIFY(short7.at(7).isEmpty() && short7.at(10).isEmpty());
        // A line this short yields an empty list instead of a padded row, so a caller must test
        // for that before it indexes a cell.
        QVERIFY(TablePage::rowCells(QStringLiteral("1,2,3,4,"), 2, 3).isEmpty()); // eight characters
    }

    // The number and time titles are left out, so the list begins with the csv's third field. The
    // mark title comes from the fallbacks in both cases and stands last.
    void headerTitles_fallBackWhereTheCsvIsEmpty() {
        const TableHeaderFallbacks fallbacks{QStringLiteral("g5"), QStringLiteral("g6"), QStringLiteral("g7"),
                                             QStringLiteral("depth"), QStringLiteral("mark")};
        const QStringList full = TablePage::headerTitles(
            QStringLiteral("No,Time,P(kPa),T(C),Cond,Turb,D(m),Sal,Speed,C25"), fallbacks);
        QCOMPARE(full,
                 QStringList({"P(kPa)", "T(C)", "Cond", "Turb", "D(m)", "Sal", "Speed", "C25", "mark"}));
        // Only the four titles after pressure have a fallback. Later positions stay empty but keep
        // their place, so the mark title does not slide to the left.
        const QStringList sparse = TablePage::headerTitles(QStringLiteral("No,Time,P(kPa),,,,"), fallbacks);
        QCOMPARE(sparse, QStringList({"P(kPa)", "g5", "g6", "g7", "depth", "", "", "", "mark"}));
    }

    // Three conditions must hold together: a file is chosen, the label does not report fewer than
    // 1024 records, and the soft type is an accepted one.
    void waveMenu_data() {
        QTest::addColumn<bool>("fileChosen");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("softType");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("enough records") << true << "Lines: 1024" << 135 << true;
        QTest::newRow("1023 records") << true << "Lines: 1023" << 635 << false;
        QTest::newRow("unreadable label counts as 1024") << true << "Lines: x" << 1035 << true;
        // With nothing after the colon there is no number to read, and the menu is allowed just as
        // for an unreadable one.
        QTest::newRow("no blank") << true << "Lines:" << 1035 << true;
        QTest::newRow("no file") << false << "Lines: 5000" << 135 << false;
        QTest::newRow("other build") << true << "Lines: 5000" << 0 << false;
    }
    void waveMenu() {
        QFETCH(bool, fileChosen);
        QFETCH(QString, label);
        QFETCH(int, softType);
        QTEST(TablePage::waveMenuAllowed(fileChosen, label, softType), "allowed");
    }

    void localList_onlySerialNumberFoldersAndLatestDownloadRule() {
        QTemporaryDir dir;
        QDir raw(dir.path());
        QVERIFY(raw.mkpath(QStringLiteral("SN2/deeper")) && raw.mkpath(QStringLiteral("SN1")));
        // One file for each rule: a suffix in capitals, a foreign suffix, a folder too deep, and a
        // file outside any serial number folder.
        for (const char* name : {"SN1/b.hyr", "SN1/a.HYR", "SN1/c.bak", "SN2/deeper/d.hyr", "root.hyr"}) {
            QFile f(raw.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The list is sorted, since b.hyr was created before a.HYR. Paths are relative to the
        // scanned folder, and the suffix matches in either case.
        QCOMPARE(LocalFileList::scan(dir.path()), QStringList({"SN1/a.HYR", "SN1/b.hyr"}));
        QVERIFY(LocalFileList::scan(dir.filePath(QStringLiteral("missing"))).isEmpty());

        const QString item = QStringLiteral("SN1/20240502 140500_ID_20240503101112_task.hyr");
        // The stamp is looked for as a piece of the path, here in the middle of the file name. One
        // differing digit is enough to fail.
        QVERIFY(LocalFileList::isLatestDownload(item, QStringLiteral("20240503101112")));
        QVERIFY(!LocalFileList::isLatestDownload(item, QStringLiteral("20240503101113")));
        QVERIFY(!LocalFileList::isLatestDownload(item, QString())); // nothing downloaded yet
        // At the very first position it does not count.
        QVERIFY(!LocalFileList::isLatestDownload(QStringLiteral("20240503101112/x.hyr"),
                                                 QStringLiteral("20240503101112")));
        // One character in front of the stamp is enough; only position 0 is refused.
        QVERIFY(LocalFileList::isLatestDownload(QStringLiteral("S20240503101112"),
                                                QStringLiteral("20240503101112")));
    }

    // The series order differs from the column order: column 3 feeds series 0, column 2 series 1
    // and column 4 series 2. Column 7 has no series of its own and selects all three.
    void chart_seriesForColumn() {
        QCOMPARE(ChartFill::seriesForColumn(2), (std::array<bool, 3>{false, true, false}));
        QCOMPARE(ChartFill::seriesForColumn(3), (std::array<bool, 3>{true, false, false}));
        QCOMPARE(ChartFill::seriesForColumn(4), (std::array<bool, 3>{false, false, true}));
        QCOMPARE(ChartFill::seriesForColumn(7), (std::array<bool, 3>{true, true, true}));
    }

    void chart_fillSkipsShortTimesShortValuesAndText() {
        const QList<ChartRow> rows{
            {QStringLiteral("2024-05-02 14:05:00"),
             {QStringLiteral("20.12"), QStringLiteral("101.3"), QString()}},
            {QStringLiteral("2024-05-02 14:05:01"), {QStringLiteral("12"), QStringLiteral("abc"), QString()}},
            {QStringLiteral("x"), {QStringLiteral("20.50"), QStringLiteral("101.4"), QStringLiteral("4.12")}},
            {QStringLiteral("2024-05-02 14:05:03"), {QStringLiteral("-1.5"), QStringLiteral("0"), QString()}},
        };
        // Series 0 keeps 20.12 and -1.5. Row "x" is dropped as a whole, which is also why its 4.12
        // never reaches series 2.
        const auto b = ChartFill::fill(rows, {true, true, true}, false);
        QCOMPARE(b[0].size(), 2); // "12" too short, row "x" has no time
        QCOMPARE(b[0].at(1).value, -1.5);
        QCOMPARE(b[0].at(1).label, QStringLiteral("2024-05-02 14:05:03"));
        QCOMPARE(b[1].size(), 1); // "abc" and "0" are not plotted
        QVERIFY(b[2].isEmpty());  // an empty column gives an empty series
        // The PelagoA build plots short values too.
        const auto a = ChartFill::fill(rows, {true, true, false}, true);
        // With the last argument true, "12" and "0" are plotted as well, giving 3 and 2 points.
        // "abc" is still no number and row "x" still has no usable time.
        QCOMPARE(a[0].size(), 3);
        QCOMPARE(a[1].size(), 2);
        // Unticked series stay empty.
        QVERIFY(ChartFill::fill(rows, {false, true, false}, false)[0].isEmpty());
    }

    // These rows fix the exact text for each title. Latin and Chinese titles are not cut alike, so
    // a change made for one kind has to be checked against the other.
    void chart_caption_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::newRow("pressure") << QStringLiteral("压力(kPa)") << QStringLiteral("压力");
        QTest::newRow("temperature") << QStringLiteral("温度(℃)") << QStringLiteral("温度");
        QTest::newRow("latin") << QStringLiteral("P(kPa)") << QStringLiteral("PPa)");
        QTest::newRow("long latin") << QStringLiteral("Conductivity") << QStringLiteral("onduc");
        QTest::newRow("half character dropped") << QStringLiteral("a电导率") << QStringLiteral("a电导");
        QTest::newRow("empty") << QString() << QString();
    }
    void chart_caption() {
        QFETCH(QString, title);
        QTEST(ChartFill::caption(title), "caption");
    }
};

// This main creates only a QCoreApplication, so the functions tested here must work without
// widgets or a display. The moc include after it is needed because the Q_OBJECT class is defined
// in a .cpp file.
QTEST_GUILESS_MAIN(TablePageTest)
#include "test_table_page.moc"
