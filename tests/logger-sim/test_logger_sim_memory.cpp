// The recorded memory: page headers chain the files the way the PC's scan walks them, and the
// pages decode into plausible records by the logger's record rules.
#include "sim_test_support.h"

#include "common/byte_codec.h"
#include "common/logger_time.h"

#include "memory_file.h"

#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cmath>

using namespace pelago;
using namespace pelago::sim;
using namespace simtest;

namespace {

// QVERIFY leaves with a plain return, which a function with a result can't use. This one records
// the failure in the same way and returns an empty value, so the caller goes on with an empty
// list.
#define QVERIFY_RETURN(cond)                                                                                 \
    if (!QTest::qVerify(static_cast<bool>(cond), #cond, "", __FILE__, __LINE__)) return {};

// Both ends are inclusive. In a file that crosses the end of the memory, firstPage is greater than
// lastPage.
struct FoundFile {
    int firstPage;
    int lastPage;
    bool operator==(const FoundFile&) const = default;
};

// Asks for one page header over the wire. A good reply has 12 bytes: 2 of command, 8 of header and
// 2 of CRC. Anything else gives an empty array, which walkFiles() takes as the end of the walk.
QByteArray readHeader(VirtualLogger& logger, int page) {
    QByteArray request = hex("FA 44") + uint16ToBytes(static_cast<quint16>(page)) + QByteArray(1, '\0');
    const quint16 crc = crc16(request);
    request.append(char(crc >> 8)).append(char(crc & 0xFF));
    const QByteArray reply = ask(logger, request);
    return reply.size() == 12 && loggerCrcOk(reply) ? reply.mid(2, 8) : QByteArray();
}

// Walks the headers back from the page pointer over the wire, newest file first: a written page
// names its file's first page; the walk ends at an erased page or at the page after the pointer
// (the oldest data of a full circular memory).
QList<FoundFile> walkFiles(VirtualLogger& logger) {
    const int mask = logger.model().pageMask();
    const int last = logger.model().lastPage();
    const int pointer = readUInt16BE(ask(logger, loggerFrame("FA 5C 01")), 5);
    // The page after the pointer is the next to be overwritten, so in a full memory it holds the
    // oldest data. After the last page that is page 0.
    const int oldest = pointer >= last ? 0 : pointer + 1;
    QList<FoundFile> files;
    int page = pointer;
    // Limits the walk to one step per page, so headers that point at each other in a circle can't
    // keep it running for ever.
    for (int guard = 0; guard <= last; ++guard) {
        const QByteArray h = readHeader(logger, page);
        // Bytes 6 and 7 are zero on a written page and FF FF on an erased one.
        if (h.size() != 8 || readUInt16BE(h, 6) != 0) break;
        // The first two bytes hold the start page with flag bits above it, which the mask removes.
        // The top bit is set on a file's first page, as checked further down.
        int start = readUInt16BE(h, 0) & mask;
        // A file that runs through the oldest page has lost its beginning to newer data.
        const int length = (page - start + last + 1) % (last + 1);
        // Both distances count backwards around the end of the memory. With last = 255, page 5 and
        // start 250 the length is (5 - 250 + 256) % 256 = 11.
        const int fromOldest = (page - oldest + last + 1) % (last + 1);
        // If the oldest page is met no later than the start, the start has been overwritten. With
        // pointer 100, oldest 101, page 110 and start 90, the distances are 9 and 20, so the file
        // now begins at 101. Page 90 belongs to newer data by then, so its start flag is not
        // checked.
        if (fromOldest <= length)
            start = oldest;
        else
            QVERIFY_RETURN(quint8(readHeader(logger, start)[0]) & 0x80);
        files.append({start, page});
        if (start == oldest) break;
        // A file starting at page 0 is preceded by the last page. If that one was never written,
        // the next pass ends the walk.
        page = start == 0 ? last : start - 1;
    }
    return files;
}

// The time is in seconds since 2000. The values stand in the order in which their words are
// stored, starting with the channel that opens the record.
struct Record {
    qint64 time;
    QList<double> values;
};

// The 24 bits are the upper three bytes of a 32-bit float; the lowest byte of the fraction is
// taken as zero. The mask drops the tag: 0x103F8000 becomes 0x3F800000, which is 1.0.
double floatFrom24(quint32 word) {
    return double(std::bit_cast<float>((word & 0xFFFFFF) << 8));
}

// The record rules of the logger: the first word's channel code starts each record; its low
// nibble, or a preceding 0xF0 word, advances the running time, which each page resets.
QList<Record> decode(const FlashMemory& memory, const BuiltFile& file) {
    QList<Record> records;
    const int words = (memory.pageBytes() - 8) / 4;
    // Set once per file and kept from page to page, so a record that is cut by a page end
    // continues on the next page.
    quint8 c1 = 0;
    int page = file.firstPage;
    // nextPage() rather than page + 1, so a file that crosses the end of the memory is read in
    // order.
    for (int n = 0; n < file.pageCount; ++n, page = memory.nextPage(page)) {
        const QByteArray bytes = memory.page(page);
        // Going through quint32 keeps a time with the top bit set from turning negative in the
        // 64-bit sum.
        qint64 running = quint32(readInt32BE(bytes, 2));
        for (int w = 0; w < words; ++w) {
            const auto word = quint32(readInt32BE(bytes, 8 + 4 * w));
            const quint8 tag = word >> 24;
            if (tag == 0xFF) continue;
            if (c1 == 0) c1 = tag & 0xF0;
            // The low nibble of a tag reaches only 15, so longer steps, such as the 60 seconds
            // between tide records, can't be carried by it alone.
            if (tag == 0xF0) {
                running += word & 0xFFFFFF;
                continue;
            }
            // Only the channel that opened the file starts a record and moves the time. Words of
            // other channels are added to the record already open.
            if ((tag & 0xF0) == c1) {
                running += tag & 0x0F;
                records.append(Record{running, {}});
            }
            double value = 0;
            // Codes 0x10 and 0x40 hold floats, the first in units of 100. Codes 0x20, 0x50 and
            // 0x60 hold whole hundred-thousandths, with the sign in the code: 50000 is 0.5 under
            // 0x50 and -0.5 under 0x60. An unknown code still adds a 0, so the checks on the
            // number of values notice it.
            switch (tag & 0xF0) {
            case 0x10:
                value = floatFrom24(word) * 100.0;
                break;
            case 0x40:
                value = floatFrom24(word);
                break;
            case 0x20:
            case 0x50:
                value = double(word & 0xFFFFFF) / 100000.0;
                break;
            case 0x60:
                value = -double(word & 0xFFFFFF) / 100000.0;
                break;
            default:
                break;
            }
            if (!records.isEmpty()) records.last().values.append(value);
        }
    }
    return records;
}

} // namespace

class TestLoggerSimMemory : public QObject {
    Q_OBJECT

  private slots:
    void scan_findsBuiltFiles_data();
    void scan_findsBuiltFiles();
    void scan_erasedNewestPage_findsNothing();
    void tideFile_decodesMinuteRecords();
    void wavesFile_decodesBurstsAtTwoHertz();
    void temperatureFile_crossesFreezing();
    void maxPressureAndWorkCount_matchMemory();
    void memoryFile_restoresPagesAndPointer();
    void memoryFile_ofAnotherGeometry_isRefused();
};

void TestLoggerSimMemory::scan_findsBuiltFiles_data() {
    // The layout travels as an int and is cast back in the test, so the enum needs no registration
    // with Qt's meta types.
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("pageMask");
    QTest::newRow("standard, large") << int(MemoryLayout::Standard) << 0x7FFF;
    QTest::newRow("standard, small") << int(MemoryLayout::Standard) << 8191;
    QTest::newRow("wrap-around") << int(MemoryLayout::WrapAround) << 0x7FFF;
    QTest::newRow("circular full") << int(MemoryLayout::CircularFull) << 255;
    QTest::newRow("empty") << int(MemoryLayout::Empty) << 0x7FFF;
}

void TestLoggerSimMemory::scan_findsBuiltFiles() {
    QFETCH(int, layout);
    QFETCH(int, pageMask);
    VirtualLoggerOptions o = options();
    o.memory.layout = MemoryLayout(layout);
    o.logger.pageMask = pageMask;
    VirtualLogger logger(o);

    // files() lists the oldest file first while the walk finds the newest first, hence prepend.
    QList<FoundFile> expected;
    for (const BuiltFile& f : logger.files())
        expected.prepend({f.firstPage, f.lastPage});
    QCOMPARE(walkFiles(logger), expected);

    if (MemoryLayout(layout) == MemoryLayout::WrapAround) {
        QCOMPARE(logger.files().size(), 3);
        QVERIFY(logger.files()[1].firstPage > logger.files()[1].lastPage); // the tide file crosses the end
    }
    if (MemoryLayout(layout) == MemoryLayout::CircularFull) {
        QCOMPARE(logger.memory().writtenPages(), logger.memory().pageCount());
        QVERIFY(logger.files().first().startOverwritten);
        // The oldest file has lost its beginning, so its first page is the one right after the
        // pointer.
        QCOMPARE(logger.files().first().firstPage, logger.memory().nextPage(logger.memory().pagePointer()));
    }
    if (MemoryLayout(layout) == MemoryLayout::Empty) QVERIFY(logger.files().isEmpty());
}

// The pointer names an erased page just after the last file, so the walk stops at its first step
// although the files before it are intact.
void TestLoggerSimMemory::scan_erasedNewestPage_findsNothing() {
    VirtualLoggerOptions o = options();
    o.memory.erasedNewestPage = true;
    VirtualLogger logger(o);
    const int pointer = readUInt16BE(ask(logger, loggerFrame("FA 5C 01")), 5);
    QCOMPARE(pointer, logger.files().last().lastPage + 1);
    QCOMPARE(readHeader(logger, pointer).mid(6, 2), hex("FF FF"));
    QVERIFY(walkFiles(logger).isEmpty());
}

void TestLoggerSimMemory::tideFile_decodesMinuteRecords() {
    VirtualLoggerOptions o = options();
    o.memory.withConductivity = true;
    VirtualLogger logger(o);
    const BuiltFile& tide = logger.files()[1];
    QCOMPARE(tide.kind, RecordedFilePlan::Kind::Tide);
    const QList<Record> records = decode(logger.memory(), tide);
    // Three days with one record a minute, 4320 in all.
    QCOMPARE(records.size(), 3 * 24 * 60);
    QCOMPARE(records.first().time, secondsSince2000(QDateTime(QDate(2024, 5, 1), QTime(8, 0))));
    double low = 1e9, high = 0;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (i > 0) QCOMPARE(records[i].time - records[i - 1].time, qint64(60));
        QCOMPARE(records[i].values.size(), 3);
        low = std::min(low, records[i].values[0]);
        high = std::max(high, records[i].values[0]);
        QVERIFY(records[i].values[1] > 10 && records[i].values[1] < 25); // °C
        QVERIFY(records[i].values[2] > 40 && records[i].values[2] < 50); // mS/cm
    }
    // Roughly 3.5 m between low and high water, 8 m deep.
    QVERIFY(high - low > 25 && high - low < 40);
    // Pressure in kPa with the air included: 8 m of water give about 80 on top of about 100, and
    // each metre of tide moves it by about 10.
    QVERIFY(low > 150 && high < 210);
}

void TestLoggerSimMemory::wavesFile_decodesBurstsAtTwoHertz() {
    VirtualLogger logger(options());
    const BuiltFile& waves = logger.files()[2];
    const QList<Record> records = decode(logger.memory(), waves);
    // Eight bursts of 512 seconds with two samples a second, 8192 records.
    QCOMPARE(records.size(), 8 * 512 * 2);
    QCOMPARE(qint64(records.size()), waves.recordCount);
    int pauses = 0;
    double swing = 0;
    for (qsizetype i = 1; i < records.size(); ++i) {
        const qint64 step = records[i].time - records[i - 1].time;
        if (step > 2) {
            // The last sample of a burst lies 511 seconds after its first, and 511 + 1289 = 1800,
            // so bursts start every half hour.
            QCOMPARE(step, qint64(1289)); // pause, then the next burst
            ++pauses;
        } else {
            // Samples come in pairs with the same second, so the time moves on at even indexes
            // only. A burst has 1024 samples, an even number, so this still holds after a pause.
            QCOMPARE(step, qint64(i % 2 == 0 ? 1 : 0)); // two samples per second
        }
        swing = std::max(swing, std::fabs(records[i].values[0] - records[i - 1].values[0]));
    }
    QCOMPARE(pauses, 7);
    QVERIFY(swing > 1.0); // waves move the pressure by kPa between samples
    QCOMPARE(records.last().time, waves.endTime);
}

void TestLoggerSimMemory::temperatureFile_crossesFreezing() {
    VirtualLogger logger(options());
    const QList<Record> records = decode(logger.memory(), logger.files()[0]);
    // Also makes sure the list is not empty before lo and hi are dereferenced below.
    QCOMPARE(records.size(), 2 * 8640);
    const auto [lo, hi] =
        std::minmax_element(records.begin(), records.end(),
                            [](const Record& a, const Record& b) { return a.values[0] < b.values[0]; });
    QVERIFY(lo->values[0] < 0 && hi->values[0] > 1);
    for (const Record& r : records)
        QCOMPARE(r.values.size(), 1);
}

// Works out the maximum and the record count from the decoded pages and compares them with what
// the logger reports on request.
void TestLoggerSimMemory::maxPressureAndWorkCount_matchMemory() {
    VirtualLogger logger(options());
    double best = 0;
    qint64 bestTime = 0;
    qint64 total = 0;
    for (const BuiltFile& f : logger.files()) {
        const QList<Record> records = decode(logger.memory(), f);
        total += records.size();
        // The first value of this file is a temperature, so it must not enter the maximum, but its
        // records were already added to the total.
        if (f.kind == RecordedFilePlan::Kind::Temperature) continue;
        for (const Record& r : records)
            if (r.values[0] > best) {
                // Strictly greater, so the earliest of several equal maxima gives the time, which
                // has to match to the second.
                best = r.values[0];
                bestTime = r.time;
            }
    }
    const QByteArray reply = ask(logger, loggerFrame("FA EF 01"));
    QVERIFY(std::fabs(readFloat32BE(reply, 2) - best) < 0.05);
    QCOMPARE(qint64(readInt32BE(reply, 6)), bestTime);
    QCOMPARE(qint64(readInt32BE(ask(logger, loggerFrame("FA 5C 0C")), 2)), total);
}

// A logger stopped and started again holds what it held, changes included.
void TestLoggerSimMemory::memoryFile_restoresPagesAndPointer() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("memory.bin"));
    VirtualLogger before;
    FlashMemory& m = before.memory();
    const int changed = before.files().first().firstPage + 1;
    QByteArray page = m.page(changed);
    // Inverting the byte makes sure it changes. Offset 100 lies beyond the 8-byte header, so the
    // walk over the files is not disturbed.
    page[100] = char(~page.at(100));
    m.writePage(changed, page);
    // Erase first, then move the pointer: the other way round would erase the page before the
    // newest one and leave the newest written.
    m.erasePage(m.pagePointer());
    m.setPagePointer(m.pagePointer() - 1);
    QString error;
    QVERIFY2(MemoryFile::save(m, path, &error), qPrintable(error));

    VirtualLoggerOptions empty;
    // Starts empty, so whatever is found after loading came from the file.
    empty.memory.layout = MemoryLayout::Empty;
    VirtualLogger after(empty);
    QVERIFY2(MemoryFile::load(after.memory(), path, &error), qPrintable(error));
    QCOMPARE(after.memory().pagePointer(), m.pagePointer());
    QCOMPARE(after.memory().writtenPageMap(), m.writtenPageMap());
    QCOMPARE(walkFiles(after).size(), walkFiles(before).size());
}

void TestLoggerSimMemory::memoryFile_ofAnotherGeometry_isRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("memory.bin"));
    VirtualLogger large;
    QString error;
    QVERIFY(MemoryFile::save(large.memory(), path, &error));
    // This local name hides the helper options(), so the logger differs from the default one only
    // in its page mask.
    VirtualLoggerOptions options;
    options.logger.pageMask = 0x0FFF;
    VirtualLogger small(options);
    // Taken before the attempt, to show that a refused file leaves the memory's written pages as
    // they were. The message has to name the mask of the saved memory.
    const auto pages = small.memory().writtenPageMap();
    QVERIFY(!MemoryFile::load(small.memory(), path, &error));
    QVERIFY(error.contains(QStringLiteral("0x7fff")));
    QCOMPARE(small.memory().writtenPageMap(), pages);
}

QTEST_GUILESS_MAIN(TestLoggerSimMemory)
#include "test_logger_sim_memory.moc"
