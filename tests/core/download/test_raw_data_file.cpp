// Raw data files: the 1,024-byte header byte for byte, the file name rule, names from the logger
// kept inside bakhyr, and the write through a temporary file.
#include "download/raw_data_file.h"
#include "shell/app_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pelago;

// Exercises the raw data file in three steps: the header as bytes, the folder and file names, and
// the file left on disk. HeaderBlock is filled, turned into bytes and either compared with bytes
// placed by hand or parsed back. The name tests pass time, serial number and text through the
// helpers of RawDataFile and then look at where the joined path ends up. The write tests work in a
// temporary folder of their own, so no test needs another to run first.
class RawDataFileTest : public QObject {
    Q_OBJECT
  private slots:
    void header_fieldsAtTheirOffsets();
    void header_parse_roundTripsAndCutsTexts();
    void name_followsTheRule_data();
    void name_followsTheRule();
    void name_loggerTexts_stayInsideTheRawFolder_data();
    void name_loggerTexts_stayInsideTheRawFolder();
    void write_replacesThroughATemporaryFile();
};

void RawDataFileTest::header_fieldsAtTheirOffsets() {
    HeaderBlock h;
    h.kind = HeaderBlock::kHighSpeed;
    // Three high-speed pages of 8448 bytes make 25344, which is 0x6300 in the expected bytes
    // below.
    h.dataLength = 3 * 8448;
    h.pageMask = 0x7FFF;
    h.workModeIndex = 5;
    h.highSpeedMark = true;
    h.hardwareVersion = "HW2.1";
    h.firmwareVersion = "FW3.4.54";
    h.serialNumber = "PB0042";
    h.loggerId = "ID7";
    h.taskName = "harbour";
    const QByteArray b = h.toBytes();
    QCOMPARE(b.size(), 1024);
    // Starting from zeros makes the gaps between fields part of the check: a stray byte anywhere
    // in the 1024 fails.
    QByteArray expected(1024, '\0');
    expected[0] = 3;
    // Numbers are stored with the high byte first, so the length 0x6300 fills bytes 1 to 4 as 00
    // 00 63 00.
    expected.replace(1, 4, QByteArray::fromHex("00006300"));
    expected.replace(11, 4, QByteArray::fromHex("00007fff"));
    expected.replace(15, 2, QByteArray::fromHex("0005"));
    // The high-speed mark is stored as the value 0x21, not as 1.
    expected[60] = 0x21;
    expected.replace(62, 5, "HW2.1");
    expected.replace(82, 8, "FW3.4.54");
    expected.replace(100, 6, "PB0042");
    expected.replace(200, 3, "ID7");
    expected.replace(300, 7, "harbour");
    QCOMPARE(b.toHex(), expected.toHex());

    HeaderBlock none;
    // A mode index that was never set is written as ffff, which keeps it apart from the real index
    // 0.
    QCOMPARE(none.toBytes().mid(15, 2), QByteArray::fromHex("ffff"));
    QCOMPARE(none.pageBytes(), 4096);
    QCOMPARE(h.pageBytes(), 8448);
}

void RawDataFileTest::header_parse_roundTripsAndCutsTexts() {
    HeaderBlock h;
    h.kind = HeaderBlock::kPaged60A;
    // Four different bytes, so toBytes and parse would show it if they disagreed on byte order.
    h.dataLength = 0x01020304;
    h.pageMask = 0x0FFF;
    h.workModeIndex = 7;
    h.serialNumber = QByteArray(120, 'S'); // longer than its field: cut at 100 bytes
    h.loggerId = "\xe6\xb5\xb7";           // raw 8-bit bytes pass unchanged
    h.taskName = "t";
    const HeaderBlock back = HeaderBlock::parse(h.toBytes());
    QCOMPARE(back.kind, quint8(2));
    QCOMPARE(back.dataLength, 0x01020304u);
    QCOMPARE(back.pageMask, 0x0FFFu);
    QCOMPARE(back.workModeIndex, quint16(7));
    QVERIFY(!back.highSpeedMark);
    QCOMPARE(back.serialNumber, QByteArray(100, 'S'));
    QCOMPARE(back.loggerId, h.loggerId);
    QCOMPARE(back.taskName, QByteArray("t"));
    // A short file reads as zeros.
    QCOMPARE(HeaderBlock::parse(QByteArray("\x01\x00\x00", 3)).dataLength, 0u);
}

void RawDataFileTest::name_followsTheRule_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("name");
    QTest::newRow("all parts") << "ID7"
                               << "harbour"
                               << "2024-05-01 080000_ID7_20240601123456_harbour.hyr";
    // Empty parts keep their underscores, so a name has three separators whatever the logger sent.
    QTest::newRow("empty ID and task") << ""
                                       << ""
                                       << "2024-05-01 080000__20240601123456_.hyr";
}

void RawDataFileTest::name_followsTheRule() {
    QFETCH(QString, id);
    QFETCH(QString, task);
    QFETCH(QString, name);
    // The leading number and the percentage must go, and so must the colons: 08:00:00 becomes
    // 080000.
    const QString entry = QStringLiteral("1   2024-05-01 08:00:00  0.52%");
    const QString start = RawDataFile::startTimePart(entry);
    QCOMPARE(start, QStringLiteral("2024-05-01 080000"));
    const QString downloaded = RawDataFile::downloadTimePart(QDateTime(QDate(2024, 6, 1), QTime(12, 34, 56)));
    QCOMPARE(RawDataFile::fileName(start, id, downloaded, task), name);
}

void RawDataFileTest::name_loggerTexts_stayInsideTheRawFolder_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("text");
    QTest::newRow("parent folder") << ".."
                                   << "../../etc/passwd";
    QTest::newRow("current folder") << "."
                                    << "a\\b";
    QTest::newRow("absolute") << "/tmp/x"
                              << "/tmp/y";
    // The length 5 is given because the zero byte would otherwise end the text after "a".
    QTest::newRow("control characters") << QString("S\nN") << QString::fromLatin1("a\0b\tc", 5);
}

void RawDataFileTest::name_loggerTexts_stayInsideTheRawFolder() {
    QFETCH(QString, serial);
    QFETCH(QString, text);
    QTemporaryDir root;
    const AppFolder folder(root.path());
    const QString dir = RawDataFile::folderFor(folder, serial);
    // The folder and the name are joined with nothing between them, so folderFor has to end its
    // result with a separator.
    const QString path = dir + RawDataFile::fileName(QStringLiteral("2024-05-01 080000"), text,
                                                     QStringLiteral("20240601123456"), text);
    // cleanPath resolves ".." in the text of the path, so a name that climbs out shows up in the
    // two comparisons below.
    const QString clean = QDir::cleanPath(path);
    QCOMPARE(QFileInfo(clean).dir().dirName(), QFileInfo(QDir::cleanPath(dir)).fileName());
    // Two levels above the file must be the raw folder itself: one level for the serial number and
    // none added by the ID or task.
    QCOMPARE(QFileInfo(QFileInfo(clean).absolutePath()).absolutePath(), QDir::cleanPath(folder.rawFolder()));
    for (const QChar c : QFileInfo(clean).fileName())
        QVERIFY(c.unicode() >= 0x20 && c != QLatin1Char('/') && c != QLatin1Char('\\'));
    // With no data chunks a file of just the header is written, which also proves that the file
    // system accepts the name.
    QVERIFY(RawDataFile::write(path, HeaderBlock{}, {}));
    QVERIFY(QFileInfo(clean).isFile());
}

void RawDataFileTest::write_replacesThroughATemporaryFile() {
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("bakhyr/PB0042/f.hyr"));
    HeaderBlock h;
    h.dataLength = 6;
    QVERIFY(RawDataFile::write(path, h, {QByteArrayView("abc"), QByteArrayView("def")}));
    // The second file is shorter on purpose. Overwriting in place would leave "xycdef" and 1030
    // bytes, while a replaced file has 1024 + 2 = 1026.
    h.dataLength = 2;
    QVERIFY(RawDataFile::write(path, h, {QByteArrayView("xy")}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.size(), 1026);
    QCOMPARE(bytes.mid(1024), QByteArray("xy"));
    QCOMPARE(RawDataFile::readHeader(path)->dataLength, 2u);
    // Hidden files are listed too, so a temporary file left behind would be seen.
    QCOMPARE(QDir(root.filePath("bakhyr/PB0042")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"f.hyr"});
    // A folder that cannot be made: no file, and the reason.
    QFile blocker(root.filePath("bakhyr/blocked"));
    // An ordinary file now stands where the folder is needed, so creating the folder fails
    // whatever rights the user has.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    QVERIFY(!RawDataFile::write(root.filePath("bakhyr/blocked/g.hyr"), h, {}, &error));
    QVERIFY(!error.isEmpty());
    // A missing file gives a result that tests false, unlike a short one, which parses as zeros.
    QVERIFY(!RawDataFile::readHeader(root.filePath("bakhyr/none.hyr")));
}

QTEST_GUILESS_MAIN(RawDataFileTest)
#include "test_raw_data_file.moc"
