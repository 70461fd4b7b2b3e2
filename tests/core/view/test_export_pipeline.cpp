// The parallel export cuts the walk into chunks of pages: whatever the chunk size and thread count,
// its lines must equal those of the sequential decoder, also when records, repeated values and
// time jumps run across chunk boundaries.
#include "raw_fixture.h"

#include "view/csv_export_pipeline.h"
#include "view/data_csv_writer.h"
#include "view/data_line_format.h"
#include "view/raw_file_decoder.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace pelago;
using namespace pelago::test;

namespace {

constexpr int kSmall = 4096;
// The mask goes into the raw file's header and must fit the page size: 0x0FFF is 4096 - 1.
constexpr quint32 kSmallMask = 0x0FFF;
constexpr quint32 kT0 = 800000000;
const WaterParameters kWater{1.025, 9.8, -100.0};

QByteArray pressure(int seconds, float kPaOver100) {
    // The seconds share the tag byte with the channel, so they must stay within 0 to 15; 16 would
    // give the tag 0x10 again and lose the time step. The value is in hundreds of kPa: 1.5 means
    // 150 kPa.
    return floatWord(quint8(0x10 | seconds), kPaOver100);
}
QByteArray temperature(float c) {
    return floatWord(0x40, c);
}
QByteArray fullPage(quint32 time, const QList<QByteArray>& words, quint16 field = 0x0000) {
    return page(kSmall, time, words, field);
}

// A page whose words are all one repeating pattern, to fill a page completely.
QList<QByteArray> filled(const QList<QByteArray>& pattern) {
    QList<QByteArray> words;
    // A page has (4096 - 8) / 4 = 1022 words after its header. A pattern of three words fits 340
    // times and leaves two words over; a pattern of two fits 511 times. The record counts in the
    // rows below rest on this.
    while (words.size() + pattern.size() <= (kSmall - 8) / 4)
        words << pattern;
    return words;
}

QByteArray sequentialLines(const QString& path) {
    // One formatter sees all records in order, with no chunk boundaries, which makes these lines
    // the reference. writeRecord returns the end of what it wrote, so the difference is the line's
    // length.
    DataLineFormat format(kWater, true);
    QByteArray lines;
    decodeRawFile(path, {}, [&](DataRecord& record) {
        char line[4096];
        lines.append(line, format.writeRecord(line, record) - line);
    });
    return lines;
}

QByteArray pipelineLines(const QString& path, int threads, int pagesPerChunk, qint64* records = nullptr) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DataCsvWriter writer(buffer);
    const DecodeResult result = CsvExportPipeline::run(path, writer, DataLineFormat(kWater, true), {}, {},
                                                       nullptr, {threads, pagesPerChunk});
    if (records) *records = result.recordCount;
    // The buffer is read while the writer still exists, so run() must have passed on all lines by
    // the time it returns.
    return buffer.data();
}

} // namespace

class ExportPipelineTest : public QObject {
    Q_OBJECT
  private slots:
    void chunks_giveTheSequentialLines_data();
    void chunks_giveTheSequentialLines();
    void timeColumn_acrossChunks_isTheRecordTime_data();
    void timeColumn_acrossChunks_isTheRecordTime();
    void fullDevice_writerGivesTheSystemsReason();

  private:
    // Shared by all rows, so each test builds its file name from the row's tag.
    QTemporaryDir dir_;
};

void ExportPipelineTest::chunks_giveTheSequentialLines_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("recordCount");

    // With one page per chunk, the second and third chunks hold no record start. Their values 3.0,
    // 1.5, 40 and the repeated 40 must all join record 1, which began in the first chunk.
    QTest::newRow("a record continues over two following pages")
        << fullPage(kT0, {pressure(0, 1.0f), temperature(2.0f)}, 0x8000) +
               fullPage(kT0 + 10, {temperature(3.0f), word(0x50, 150000)}) +
               fullPage(kT0 + 20, {word(0x20, 4000000), word(0x95, 0)}) +
               fullPage(kT0 + 30, {pressure(1, 4.0f), temperature(5.0f)})
        << qint64(2);
    // Tag 0x07 repeats 12.345 from the page before, still in record 1. Then 0xA1, 0xEF and 0x01
    // repeat the 200 kPa of record 2, the last two in a chunk that has no value of its own to
    // repeat.
    QTest::newRow("repeating tags first on a page repeat the last page's value")
        << fullPage(kT0, {pressure(0, 1.0f), word(0x70, 12345)}, 0x8000) +
               fullPage(kT0 + 10, {word(0x07, 0), pressure(2, 2.0f), word(0xA1, 0)}) +
               fullPage(kT0 + 20, {word(0xEF, 0), word(0x01, 0)})
        << qint64(2);
    // The jump of 500 is followed by a new page header, which sets the clock again, so record 2 is
    // at kT0 + 10 + 7 + 3. Record 3 gets the same second from its own header.
    QTest::newRow("time jumps and empty words across pages")
        << fullPage(kT0, {pressure(0, 1.0f), word(0xF0, 500), word(0xFF, 0xFFFFFF)}, 0x8000) +
               fullPage(kT0 + 10,
                        {word(0xFF, 0xFFFFFF), word(0xF0, 7), pressure(3, 2.0f), temperature(-1.0f)}) +
               fullPage(kT0 + 20, {pressure(0, 3.0f)})
        << qint64(3);
    QByteArray longFile = fullPage(kT0,
                                   {temperature(7.0f), pressure(0, 1.0f), pressure(3, 2.0f),
                                    temperature(8.0f), word(0x20, 100000), pressure(1, 3.0f)},
                                   0x8000);
    // At 1048576 bytes the file is one byte over the limit for the channel search. Word 4, the
    // pressure with 3 seconds, is the first with a low nibble, so pressure starts the records:
    // three of them. Taking word 2 would make it two, started by the temperatures. The zeros end
    // the walk after the first page.
    longFile.append(QByteArray(1048576 - longFile.size(), '\0'));
    QTest::newRow("long file: words before the first record start are dropped") << longFile << qint64(3);
    // The fourth page has a zero header and ends the walk, so neither its record nor the valid
    // page after it may appear in the output.
    QTest::newRow("full pages of records, the walk ends at a zero page header")
        << fullPage(kT0, filled({pressure(1, 1.5f), temperature(10.0f), word(0x80, 0x404000)}), 0x8000) +
               fullPage(kT0 + 1000, filled({pressure(1, 2.5f), word(0x60, 25), word(0x30, 0x412000)})) +
               fullPage(kT0 + 2000, filled({pressure(2, 3.5f), temperature(11.0f)})) +
               page(kSmall, 0, {pressure(0, 9.0f)}, 0) + fullPage(kT0 + 4000, {pressure(0, 9.0f)})
        << qint64(340 + 340 + 511);
    QTest::newRow("no record at all") << fullPage(kT0, {word(0xFF, 0xFFFFFF), temperature(1.0f)}, 0x8000) +
                                             fullPage(kT0 + 10, {temperature(2.0f)})
                                      << qint64(0);
}

void ExportPipelineTest::chunks_giveTheSequentialLines() {
    QFETCH(QByteArray, data);
    QFETCH(qint64, recordCount);
    const QString path =
        dir_.filePath(QStringLiteral("SN/%1.hyr").arg(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(writeRaw(path, headerFor(kSmallMask, data.size()), data));
    const QByteArray expected = sequentialLines(path);
    // The reference is checked against a known count first; otherwise two equally wrong outputs
    // would pass.
    QCOMPARE(expected.count('\n'), recordCount);
    // One page per chunk puts a boundary at each page, 2 puts some pages together, and 64 takes
    // each of the short files in a single chunk.
    for (int pagesPerChunk : {1, 2, 64}) {
        for (int threads : {1, 3}) {
            qint64 records = -1;
            QCOMPARE(pipelineLines(path, threads, pagesPerChunk, &records), expected);
            QCOMPARE(records, recordCount);
        }
    }
}

// Records one second apart from `firstSecond` on, filling a page.
QByteArray secondsPage(quint32 firstSecond, quint16 field) {
    // The first record adds 0 seconds so that it falls exactly on the page time. It replaces the
    // first pair of the filled pattern, which mid(2) drops, and the page stays full.
    QList<QByteArray> words{pressure(0, 1.0f), temperature(2.0f)};
    words << filled({pressure(1, 1.5f), temperature(3.0f)}).mid(2);
    return fullPage(firstSecond, words, field);
}

QList<qint64> secondsFrom(qint64 first, int count) {
    QList<qint64> seconds;
    for (int i = 0; i < count; ++i)
        seconds << first + i;
    return seconds;
}

void ExportPipelineTest::timeColumn_acrossChunks_isTheRecordTime_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<qint64>>("seconds");
    // A record takes two words of 4 bytes, so a page holds 4088 / 8 = 511 of them, one per second.
    constexpr int kPerPage = (kSmall - 8) / 8;
    QTest::newRow("one record at 2000-01-01 00:00:00")
        << fullPage(0, {pressure(0, 1.0f)}, 0x8000) << QList<qint64>{0};
    QTest::newRow("from 0 s over minutes, then over midnight")
        << secondsPage(0, 0x8000) + secondsPage(86400 - 200, 0x0000)
        << secondsFrom(0, kPerPage) + secondsFrom(86400 - 200, kPerPage);
    // The first page runs from second 149 to 659, which is 00:10:59, and the next begins at 660,
    // 00:11:00. The minute changes exactly at the chunk boundary.
    QTest::newRow("a page ending on second 59, the next one starting a minute")
        << secondsPage(660 - kPerPage, 0x8000) + secondsPage(660, 0x0000)
        << secondsFrom(660 - kPerPage, kPerPage) + secondsFrom(660, kPerPage);
}

// The time is the one field that is stepped from the line before: a chunk's first line, a formatter's
// first line and the first second of a file must show the record's own time.
void ExportPipelineTest::timeColumn_acrossChunks_isTheRecordTime() {
    QFETCH(QByteArray, data);
    QFETCH(QList<qint64>, seconds);
    const QString path =
        dir_.filePath(QStringLiteral("SN/time_%1.hyr").arg(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(writeRaw(path, headerFor(kSmallMask, data.size()), data));
    // The expected times come from QDateTime, independent of the program's own time code.
    const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    QStringList expected;
    for (qint64 s : seconds)
        expected << epoch.addSecs(s).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    QList<QByteArray> outputs{sequentialLines(path)};
    for (int pagesPerChunk : {1, 2})
        for (int threads : {1, 3})
            outputs << pipelineLines(path, threads, pagesPerChunk);
    for (const QByteArray& lines : outputs) {
        // A zero byte would mean that part of a line was never filled in.
        QVERIFY(!lines.contains('\0'));
        QStringList times;
        for (const QByteArray& line : lines.split('\n'))
            if (!line.isEmpty()) times << QString::fromLatin1(line.split(',').value(1));
        QCOMPARE(times, expected);
    }
}

QTEST_GUILESS_MAIN(ExportPipelineTest)
// A full disk is named as such, whatever text the device itself keeps for the failed write.
void ExportPipelineTest::fullDevice_writerGivesTheSystemsReason() {
    QFile full(QStringLiteral("/dev/full"));
    // Linux refuses writes to /dev/full with ENOSPC. Unbuffered mode brings the error up at the
    // write itself instead of at a later flush.
    QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    DataCsvWriter writer(full);
    writer.writeLines("1,2024-05-01 08:00:00,170.17\r\n", 30, 1);
    writer.writeLines("2,2024-05-01 08:01:00,170.27\r\n", 30, 1);
    QVERIFY(writer.failed());
    QCOMPARE(writer.failureReason(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    // Both lines count although neither reached the device: the number tells what was handed to
    // the writer, so failed() has to be asked as well.
    QCOMPARE(writer.linesWritten(), 2);
}

#include "test_export_pipeline.moc"
