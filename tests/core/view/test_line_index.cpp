/*
 * Checks random access to the lines of a CSV against a plain sequential read of the same file. One
 * large CSV, made once before the tests, is indexed and then read in pieces, directly by line
 * number and through the table pages built on top of that. Small files of their own cover empty
 * input, missing line ends, a failed build and a file replaced after indexing. The separate
 * line-count cache is tested too, and unlike the index it is expected to keep a stale count.
 */
#include "common/line_index.h"
#include "view/line_count_file.h"
#include "view/table_page.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;

namespace {

// Every line of a file as a plain sequential read sees it.
QStringList plainLines(const QString& path, int maxChars) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    // The loop ends right after a final line end, so that gives no extra empty line, while a last
    // line without one is still read.
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // The LF has to go first, as the CR stands before it.
        if (line.endsWith('\n')) line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
        // The cut counts decoded characters and not bytes, so a multi-byte title is not split.
        // With no limit, the byte count plus one is used, which is at least the number of
        // characters.
        lines.append(QString::fromUtf8(line).left(maxChars > 0 ? maxChars : qsizetype(line.size() + 1)));
    }
    return lines;
}

// Opening for writing truncates, so a second call on the same path replaces the content; the file
// is closed on return, before a test reads it.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class LineIndexTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Filled by initTestCase, which Qt Test runs before the test functions; they share the file
    // and must leave it unchanged.
    QString csv_;

  private slots:
    void initTestCase() {
        // Over four strides of lines: CR LF endings, a header with Chinese titles, a line longer than
        // a read chunk, some lines over 100 characters and a last line without its line end.
        csv_ = dir_.filePath(QStringLiteral("data.CSV"));
        QByteArray bytes = QStringLiteral("序号,时间,压力(kPa),温度(℃),,,深度(m)\r\n").toUtf8();
        const int lines = int(LineIndex::kStrideLines) * 4 + 37;
        for (int i = 1; i < lines; ++i) {
            QByteArray line = QByteArray::number(i) + ",2024-05-02 14:05:00," +
                              QByteArray::number(100 + i % 7) + ".123456,20.5,,,0.1";
            // A plain row has well under 100 characters; the extra 150 take it past that, so the
            // cut to kLineChars has something to do.
            if (i % 97 == 0) line += QByteArray(150, 'x');
            if (i == 700) line += QByteArray(300 * 1024, 'y');
            bytes += line;
            if (i + 1 < lines) bytes += "\r\n";
        }
        QVERIFY(writeFile(csv_, bytes));
    }

    void pages_equalPlainRead_data() {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("count");
        QTest::newRow("header") << qint64(0) << qint64(1);
        QTest::newRow("first page") << qint64(1) << qint64(100);
        // Three lines lie before the stride boundary and seven from it on.
        QTest::newRow("across a stride") << LineIndex::kStrideLines - 3 << qint64(10);
        QTest::newRow("at a stride") << LineIndex::kStrideLines * 2 << qint64(5);
        QTest::newRow("around the long line") << qint64(650) << qint64(100);
        QTest::newRow("middle") << qint64(1000) << qint64(333);
        // Just 37 lines are left from here, so a request for 100 must return a short page.
        QTest::newRow("last, partial") << LineIndex::kStrideLines * 4 << qint64(100);
        QTest::newRow("beyond") << qint64(1) << qint64(1000000);
    }
    void pages_equalPlainRead() {
        QFETCH(qint64, first);
        QFETCH(qint64, count);
        LineIndex index;
        QVERIFY(index.build(csv_));
        const QStringList plain = plainLines(csv_, TablePage::kLineChars);
        QCOMPARE(index.lineCount(), qint64(plain.size()));
        // A second, separate counter has to agree, also on the last line that has no line end.
        QCOMPARE(index.lineCount(), LineCountFile::countLines(csv_));
        QCOMPARE(index.readLines(first, count, TablePage::kLineChars), plain.mid(first, count));
    }

    void tablePage_readsHeaderAndThePagesLines() {
        LineIndex index;
        QVERIFY(index.build(csv_));
        const QStringList plain = plainLines(csv_, TablePage::kLineChars);
        const int rows = 300;
        // The layout is asked for page 99, and the page it answers with is the one read as the
        // last below; its dataRows must match the lines actually read.
        const TablePageLayout last = TablePage::layout(rows, index.lineCount(), 99);
        for (int page : {1, 2, last.page}) {
            const TablePageText text = TablePage::read(index, rows, page);
            QCOMPARE(text.header, plain.first());
            QCOMPARE(text.lines, plain.mid(TablePage::firstLineOf(rows, page), rows));
        }
        QCOMPARE(TablePage::read(index, rows, last.page).lines.size(), last.dataRows);
    }

    void smallFiles() {
        LineIndex index;
        const QString path = dir_.filePath(QStringLiteral("small.CSV"));
        QVERIFY(writeFile(path, QByteArray()));
        QVERIFY(index.build(path));
        // An empty file is a successful build with no lines, unlike the missing file below, where
        // build fails.
        QCOMPARE(index.lineCount(), qint64(0));
        QVERIFY(index.readLines(0, 5).isEmpty());
        QVERIFY(writeFile(path, "head\nrow1\n"));
        QVERIFY(index.build(path));
        QCOMPARE(index.lineCount(), qint64(2));
        QCOMPARE(index.readLines(0, 5), QStringList({"head", "row1"}));
        QVERIFY(writeFile(path, "head\nrow1"));
        QVERIFY(index.build(path));
        QCOMPARE(index.readLines(1, 5), QStringList({"row1"}));
        // The index still holds the previous file at this point; a failed build must drop that
        // content and not leave old lines readable.
        QVERIFY(!index.build(dir_.filePath(QStringLiteral("missing.CSV"))));
        QVERIFY(index.isEmpty());
    }

    void isCurrentFor_noticesAReplacedFile() {
        const QString path = dir_.filePath(QStringLiteral("changing.CSV"));
        QVERIFY(writeFile(path, "head\nrow1\n"));
        LineIndex index;
        QVERIFY(index.build(path));
        QVERIFY(index.isCurrentFor(path));
        QVERIFY(!index.isCurrentFor(csv_));
        // The new content has 15 bytes against 10, so the versions differ in size even when both
        // are written within one clock tick.
        QVERIFY(writeFile(path, "head\nrow1\nrow2\n"));
        QVERIFY(!index.isCurrentFor(path));
    }

    void lineCountFile_roundTripAndStaleCount() {
        const QString path = dir_.filePath(QStringLiteral("count.CSV"));
        QVERIFY(writeFile(path, "head\nrow1\nrow2\n"));
        QCOMPARE(LineCountFile::pathFor(path), dir_.filePath(QStringLiteral("count.CS_")));
        // Without a cache file the answer is -1, which tells "not counted yet" from a count of 0.
        QCOMPARE(LineCountFile::read(path), qint64(-1));
        QCOMPARE(LineCountFile::ensure(path), qint64(3));
        QFile cache(LineCountFile::pathFor(path));
        QVERIFY(cache.open(QIODevice::ReadOnly));
        QCOMPARE(cache.readAll(), QByteArray("3\r\n"));
        cache.close();
        // The cache is never refreshed: a CSV replaced by hand keeps the old count.
        QVERIFY(writeFile(path, "head\nrow1\n"));
        QCOMPARE(LineCountFile::ensure(path), qint64(3));
        // Text that is not a number reads as 0 and not as -1, since the cache file does exist.
        QVERIFY(writeFile(LineCountFile::pathFor(path), "garbage\r\n"));
        QCOMPARE(LineCountFile::read(path), qint64(0));
    }
};

QTEST_GUILESS_MAIN(LineIndexTest)
#include "test_line_index.moc"
