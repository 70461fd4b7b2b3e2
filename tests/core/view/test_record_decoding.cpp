// Record decoding of hand-made pages: segmentation, time, tags, the page-advance rule and the
// channel codes.
#include "raw_fixture.h"

#include "view/raw_file_decoder.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pelago;
using namespace pelago::test;

namespace {

constexpr int kSmall = 4096;
constexpr quint32 kSmallMask = 0x0FFF;
constexpr quint32 kT0 = 800000000; // a page time in 2025

// "number@seconds after kT0: value value ..." per record.
QStringList summary(const QString& path, DecodeResult* result = nullptr) {
    QStringList lines;
    // Times are shown relative to kT0 to keep the expected texts short; seven significant digits
    // show 44.81234 in full and hide the noise of single precision.
    const DecodeResult r = decodeRawFile(path, {}, [&](const DataRecord& rec) {
        QStringList values;
        for (const DataValue& v : rec.values)
            values << QString::number(v.value, 'g', 7);
        lines << QStringLiteral("%1@%2:%3").arg(rec.number).arg(rec.timeSeconds - kT0).arg(values.join(' '));
    });
    if (result) *result = r;
    return lines;
}

// The value is given in units of 100 kPa, so 1.5 is expected back as 150; the step goes into the
// low four bits of the tag and must be 0 to 15.
QByteArray pressure(int seconds, float kPaOver100) {
    return floatWord(quint8(0x10 | seconds), kPaOver100);
}
QByteArray temperature(float c) {
    return floatWord(0x40, c);
}

} // namespace

class RecordDecodingTest : public QObject {
    Q_OBJECT
  private slots:
    void decode_pages_data();
    void decode_pages();
    void decode_longFile_searchesTheFirstRecord();
    void decode_dataLengthBeyondFile_readsWhatIsThere();
    void decode_missingFile_reportsNotOpened();

  private:
    QTemporaryDir dir_;
};

// The expected texts are worked out by hand from the words. A record begins at each word that has
// the channel of the file's first word, and record numbers run on across pages.
void RecordDecodingTest::decode_pages_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("expected");

    // The empty words end neither the page walk nor the data: record 2 comes from the next page,
    // at that page's time.
    QTest::newRow("early empty words, next page still walked")
        << page(kSmall, kT0,
                {pressure(0, 1.5f), temperature(20.0f), word(0xFF, 0xFFFFFF), word(0xFF, 0xFFFFFF)}) +
               page(kSmall, kT0 + 100, {pressure(0, 2.5f), temperature(19.5f)}, 0x0000)
        << QStringList{"1@0:150 20", "2@100:250 19.5"};
    // Steps and jumps add up within a page: 0, then 5, then 5 + 1000 = 1005, then 1007. The next
    // page begins again from its header, 50 + 1 = 51.
    QTest::newRow("time steps and a jump; next page restarts from its time")
        << page(kSmall, kT0,
                {pressure(0, 1.0f), temperature(1.0f), pressure(5, 1.0f), word(0xF0, 1000), pressure(0, 1.0f),
                 pressure(2, 1.0f)}) +
               page(kSmall, kT0 + 50, {pressure(1, 1.0f)}, 0x0000)
        << QStringList{"1@0:100 1", "2@5:100", "3@1005:100", "4@1007:100", "5@51:100"};
    // The first word is 0x70, so that channel starts the records here and not pressure. It is
    // divided by 1000, while 0x50 and 0x20 are divided by 100000; 0x60 has the scale of 0x50 with
    // a negative sign, so 125000 gives -1.25.
    QTest::newRow("fixed-point channels and tag 0x60")
        << page(kSmall, kT0,
                {word(0x70, 181234), word(0x50, 1750000), word(0x20, 4481234), word(0x70, 99000),
                 word(0x60, 125000)})
        << QStringList{"1@0:181.234 17.5 44.81234", "2@0:99 -1.25"};
    // The payloads 1, 2 and 0 are ignored. The first two unknown tags repeat the 3 of the
    // temperature, the last one repeats the 200 of the second record.
    QTest::newRow("tags outside the table repeat the previous value")
        << page(kSmall, kT0,
                {pressure(0, 1.0f), temperature(3.0f), word(0x95, 1), word(0x07, 2), pressure(1, 2.0f),
                 word(0xA0, 0)})
        << QStringList{"1@0:100 3 3 3", "2@1:200 200"};
    QTest::newRow("internal values and turbidity decode as singles")
        << page(kSmall, kT0, {pressure(0, 1.0f), floatWord(0x30, 12.5f), floatWord(0x80, 3.25f)})
        << QStringList{"1@0:100 12.5 3.25"};
    QTest::newRow("unset singles read as 0")
        << page(kSmall, kT0, {pressure(0, 1.0f), word(0x40, 0xFFFFFF)}) << QStringList{"1@0:100 0"};
    // The second page has both time and field at zero; that ends the walk, and the third page is
    // not reached.
    QTest::newRow("zero page header ends the data even when later pages hold records")
        << page(kSmall, kT0, {pressure(0, 1.0f)}) + page(kSmall, 0, {pressure(0, 2.0f)}, 0x0000) +
               page(kSmall, kT0 + 9, {pressure(0, 3.0f)}, 0x0000)
        << QStringList{"1@0:100"};
    // The field is non-zero, so the page is walked although its time is 0, and the record lands
    // 800000000 seconds before kT0.
    QTest::newRow("a page field alone moves on")
        << page(kSmall, kT0, {pressure(0, 1.0f)}) + page(kSmall, 0, {pressure(0, 2.0f)}, 0x0001)
        << QStringList{"1@0:100", QStringLiteral("2@%1:200").arg(-qint64(kT0))};
    QTest::newRow("no record start gives no records")
        << page(kSmall, kT0, {word(0xFF, 0xFFFFFF), temperature(1.0f)}) << QStringList{};
    QTest::newRow("empty data") << QByteArray() << QStringList{};
}

void RecordDecodingTest::decode_pages() {
    QFETCH(QByteArray, data);
    QFETCH(QStringList, expected);
    const QString path =
        dir_.filePath(QStringLiteral("SN/%1.hyr").arg(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(writeRaw(path, headerFor(kSmallMask, data.size()), data));
    QCOMPARE(summary(path), expected);
}

void RecordDecodingTest::decode_longFile_searchesTheFirstRecord() {
    // Longer than 1 MiB: the channel codes come from the first word with a time step (or after a
    // jump); records start at every word of the first code, and words before the first are dropped.
    QByteArray data = page(kSmall, kT0,
                           {temperature(7.0f), pressure(0, 1.0f), pressure(3, 2.0f), temperature(8.0f),
                            word(0x20, 100000), pressure(1, 3.0f)});
    data.append(QByteArray(1048576 - data.size(), '\0'));
    const QString path = dir_.filePath(QStringLiteral("SN/long.hyr"));
    QVERIFY(writeRaw(path, headerFor(kSmallMask, data.size()), data));
    DecodeResult result;
    // The leading temperature is dropped, and the records begin at the first pressure word, ahead
    // of the word the codes are taken from.
    QCOMPARE(summary(path, &result), (QStringList{"1@0:100", "2@3:200 8 1", "3@4:300"}));
    // Pressure with step 3 is the first word with a time step. The codes are those of this word
    // and the three after it, with the step bits removed: 0x13 and 0x11 both become 0x10.
    QCOMPARE(result.channels.codes, (std::array<quint8, 4>{0x10, 0x40, 0x20, 0x10}));

    // Without any step in words 2..19 the search takes word 20.
    QByteArray flat;
    QList<QByteArray> words;
    // The page header takes the place of words 0 and 1, so these 18 temperatures are words 2 to
    // 19.
    for (int i = 0; i < 18; ++i)
        words << temperature(1.0f);
    // Word 20 is the 0x20 word, and the four codes are read from there on.
    words << word(0x20, 5) << pressure(0, 1.0f) << word(0x70, 1) << temperature(2.0f);
    flat = page(kSmall, kT0, words);
    flat.append(QByteArray(1048576 - flat.size(), '\0'));
    QVERIFY(writeRaw(path, headerFor(kSmallMask, flat.size()), flat));
    // The call is made for the channel codes in the result; the record texts are not looked at.
    summary(path, &result);
    QCOMPARE(result.channels.codes, (std::array<quint8, 4>{0x20, 0x10, 0x70, 0x40}));
}

void RecordDecodingTest::decode_dataLengthBeyondFile_readsWhatIsThere() {
    // The last page is cut after two words: they are decoded, nothing is made up after them.
    QByteArray data =
        page(kSmall, kT0, {pressure(0, 1.0f)}) +
        page(kSmall, kT0 + 10, {pressure(0, 2.0f), temperature(4.0f), pressure(1, 3.0f)}, 0x0000);
    // What remains is the first page, the 8-byte header of the second and two 4-byte words; the
    // pressure with step 1 is cut off.
    data.truncate(kSmall + 8 + 8);
    const QString path = dir_.filePath(QStringLiteral("SN/cut.hyr"));
    // The header announces ten pages, 40960 bytes, while 4112 are there.
    QVERIFY(writeRaw(path, headerFor(kSmallMask, 10 * kSmall), data));
    DecodeResult result;
    QCOMPARE(summary(path, &result), (QStringList{"1@0:100", "2@10:200 4"}));
    // The result reports the bytes found and not the length from the header.
    QCOMPARE(result.dataBytes, qint64(data.size()));
    QCOMPARE(result.firstPageTime, qint64(kT0));
}

void RecordDecodingTest::decode_missingFile_reportsNotOpened() {
    DecodeResult result;
    // A file that cannot be opened delivers no record, and the caller learns of it from the
    // result.
    QVERIFY(summary(dir_.filePath(QStringLiteral("SN/none.hyr")), &result).isEmpty());
    QVERIFY(!result.opened);
    QVERIFY(!result.errorText.isEmpty());
}

QTEST_GUILESS_MAIN(RecordDecodingTest)
#include "test_record_decoding.moc"
