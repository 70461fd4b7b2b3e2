/*
 * Feeds hand-built replies to the link's decoders and to the small functions around them, and
 * compares the fields that come out. Where a slot has a _data partner, the partner fills a table
 * and the slot runs once per row, fetching the columns by name. A decoder that refuses a reply
 * returns an empty optional, which the tables express as a false flag, -1 or a special text. No
 * transport, timer or event loop takes part, so the result of a row depends on its own bytes
 * alone.
 */
#include "wire_bytes.h"

#include "link/battery_policy.h"
#include "link/command_echo.h"
#include "link/command_set.h"
#include "link/logger_reply_decoders.h"
#include "link/page_request.h"
#include "link/register_reply_decoders.h"

#include <QtTest>

using namespace pelago;
using wire::hex;

namespace {
// A 9-byte parameter reply: FA 5C, the five value bytes, CRC.
QByteArray paramReply(const char* values) {
    // The number of value bytes is not checked, so a shorter or longer string gives a reply of the
    // wrong length that still carries its own CRC. The short and long rows below depend on this to
    // test the length rule and not the checksum.
    return wire::logger(hex("FA5C") + hex(values));
}
// A register read reply: 01 03, the byte count, the value bytes, CRC.
QByteArray registerReply(const QByteArray& values) {
    // The count byte is taken from the values, so it agrees with them even in rows with an unusual
    // size. Four value bytes give 01 03 04, the values and the CRC, 9 bytes in all.
    return wire::modbus(hex("0103") + char(values.size()) + values);
}
} // namespace

// The decoders on bytes alone: every reply is built here from its documented layout.
class ReplyDecodersTest : public QObject {
    Q_OBJECT
  private slots:
    void identity_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("code"); // -1: no identity
        // The code is the seventh byte: FA 30, four bytes, then 15.
        QTest::newRow("polled reply") << wire::logger("FA30000000001500") << 0x15;
        // Seven bytes without a CRC are enough, so this decoder leaves the checksum to its caller.
        QTest::newRow("code byte is the last one") << hex("FA30000000000D") << 0x0D;
        QTest::newRow("cut before the code") << hex("FA300000000015").left(6) << -1;
        QTest::newRow("another command") << wire::logger("FA31000000001500") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }
    void identity() {
        QFETCH(QByteArray, reply);
        QFETCH(int, code);
        const std::optional<Identity> identity = decodeIdentity(reply);
        // A code read from one byte lies between 0 and 255, so -1 cannot be mistaken for one.
        QCOMPARE(identity ? int(identity->sensorCode) : -1, code);
    }

    void workState_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("circular");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("pointer");
        // Value bytes 01 40 00 12 34 split into the flag 01, the state bits 40, a byte that is not
        // compared, and the big-endian pointer 0x1234.
        QTest::newRow("circular, recording") << paramReply("0140001234") << true << true << 0x40 << 0x1234;
        QTest::newRow("flag 2 is not circular")
            << paramReply("022000FFFF") << true << false << 0x20 << 0xFFFF;
        // Eight and ten bytes are both refused: the length must be exactly 9, not merely long
        // enough.
        QTest::newRow("one byte short") << paramReply("01400012") << false << false << 0 << 0;
        QTest::newRow("one byte long") << paramReply("014000123400") << false << false << 0 << 0;
    }
    void workState() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, valid);
        QFETCH(bool, circular);
        QFETCH(int, bits);
        QFETCH(int, pointer);
        const std::optional<WorkState> state = decodeWorkState(reply);
        QCOMPARE(state.has_value(), valid);
        // Reading the fields of an empty optional is undefined, so a refused reply ends the row
        // here.
        if (!state) return;
        QCOMPARE(state->circular, circular);
        QCOMPARE(int(state->bits), bits);
        QCOMPARE(int(state->pagePointer), pointer);
    }

    void channels_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("channels"); // P C S T present, "" for no reply
        // The second value byte holds the channel bits. 0x1E sets bits 1 to 4 and reports all four
        // channels; 0x12 sets bits 1 and 4 and reports pressure and temperature, which leaves bits
        // 2 and 3 to conductivity and salinity. 0xE1 sets exactly the other four bits and reports
        // none.
        QTest::newRow("all four") << paramReply("001E00125B") << "PCST";
        QTest::newRow("pressure and temperature") << paramReply("001200125B") << "PT";
        QTest::newRow("other bits only") << paramReply("00E100125B") << "-";
        QTest::newRow("short") << paramReply("001E") << "";
    }
    void channels() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, channels);
        const std::optional<RecordedChannels> c = decodeChannels(reply);
        QString seen;
        if (c) {
            if (c->pressure) seen += 'P';
            if (c->conductivity) seen += 'C';
            if (c->salinity) seen += 'S';
            if (c->temperature) seen += 'T';
            // A valid reply without channels needs a text of its own; otherwise it would look the
            // same as a refused one, which leaves the string empty.
            if (seen.isEmpty()) seen = "-";
        }
        QCOMPARE(seen, channels);
    }

    void memorySize_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("pageMask"); // -1: no reply
        // The mask comes from the third and fourth value bytes with the top bit cleared: FFFF
        // becomes 7FFF, while 1FFF stays as it is.
        QTest::newRow("large memory, top bit set") << paramReply("0000FFFF00") << 0x7FFF;
        QTest::newRow("small memory") << paramReply("00001FFF00") << 0x1FFF;
        // Zero is a decoded result, not a refusal, and a caller has to tell the two apart.
        QTest::newRow("no page count") << paramReply("0000000000") << 0;
        QTest::newRow("short") << hex("FA5C000000FF") << -1;
    }
    void memorySize() {
        QFETCH(QByteArray, reply);
        QFETCH(int, pageMask);
        const std::optional<MemorySize> size = decodeMemorySize(reply);
        QCOMPARE(size ? size->pageMask : -1, pageMask);
    }

    // The Int32BE in value bytes 1 to 4, read as each parameter means it.
    void numberParams_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint32>("moment");
        QTest::addColumn<quint32>("interval");
        QTest::addColumn<qint32>("workCount");
        // 2D D7 60 40 is 769089600 seconds, which is 8901 days and 12 hours after 2000-01-01
        // 00:00. The same bytes serve all three decoders.
        QTest::newRow("2024-05-15 12:00:00") << paramReply("2DD7604000") << true << qint32(769089600)
                                             << quint32(769089600) << qint32(769089600);
        // Signedness is what separates the decoders. 0x90000000 is 2415919104 as an unsigned
        // interval, but 2415919104 - 4294967296 = -1879048192 as a signed moment or work count.
        QTest::newRow("top bit set") << paramReply("9000000000") << true << qint32(-1879048192)
                                     << quint32(2415919104u) << qint32(-1879048192);
        // All zero bits still decode, so it is up to the caller to give zero its meaning.
        QTest::newRow("zero: no stop") << paramReply("0000000000") << true << 0 << 0u << 0;
        QTest::newRow("short") << paramReply("2DE3C6") << false << 0 << 0u << 0;
    }
    void numberParams() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, valid);
        QFETCH(qint32, moment);
        QFETCH(quint32, interval);
        QFETCH(qint32, workCount);
        QCOMPARE(decodeMoment(reply).has_value(), valid);
        QCOMPARE(decodeInterval(reply).has_value(), valid);
        QCOMPARE(decodeWorkCount(reply).has_value(), valid);
        if (!valid) return;
        QCOMPARE(decodeMoment(reply)->seconds, moment);
        QCOMPARE(decodeInterval(reply)->seconds, interval);
        QCOMPARE(decodeWorkCount(reply)->samples, workCount);
    }

    void timingAndWorkMode() {
        // 0E10 is 3600 and FFFE is 65534; both intervals are unsigned, since a signed reading
        // would turn the second into -2. The last byte is the average count.
        const std::optional<TaskTiming> timing = decodeTiming(paramReply("0E10FFFE07"));
        QVERIFY(timing);
        QCOMPARE(timing->eventInterval, quint16(3600));
        QCOMPARE(timing->recordInterval, quint16(65534));
        QCOMPARE(timing->averageCount, quint8(7));
        // The mode is the second value byte and the rate or channel code the third: 00 08 10 gives
        // 8 and 16.
        const std::optional<WorkModeCodes> codes = decodeWorkMode(paramReply("0008100000"));
        QVERIFY(codes);
        QCOMPARE(codes->mode, quint8(8));
        QCOMPARE(codes->rateOrChannel, quint8(16));
        QVERIFY(!decodeTiming(paramReply("0E10FFFE")));
        // Both codes are present in these three value bytes, yet the reply is refused, because the
        // length is tested before the content counts.
        QVERIFY(!decodeWorkMode(paramReply("000810")));
    }

    // A threshold slot answers in 8 bytes, a live channel in 9: each decoder takes only its own.
    void floats_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("slot");
        QTest::addColumn<bool>("live");
        QTest::addColumn<float>("value");
        // Two bytes of head, the big-endian float 3FC00000 and the CRC make 8 bytes; the live row
        // has one more byte after its float and makes 9. The length alone tells them apart.
        QTest::newRow("slot 1.5") << wire::logger("FA1E3FC00000") << true << false << 1.5f;
        QTest::newRow("live -2.25") << wire::logger("FA49C010000000") << false << true << -2.25f;
        QTest::newRow("short") << hex("FA1E3FC000") << false << false << 0.0f;
    }
    void floats() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, slot);
        QFETCH(bool, live);
        QFETCH(float, value);
        QCOMPARE(decodeVar(reply).has_value(), slot);
        QCOMPARE(decodeLiveValue(reply).has_value(), live);
        // The value is read only where the row expects one, because the other decoder has returned
        // an empty optional.
        if (slot) QCOMPARE(decodeVar(reply)->value, value);
        if (live) QCOMPARE(decodeLiveValue(reply)->value, value);
    }

    void infoText_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text"); // null: no reply
        const QByteArray erased(64, char(0xFF));
        // Five text bytes and 59 erased ones fill the 64-byte page; with the head and CRC the
        // reply has 68 bytes. The 0xFF bytes behind the text are not part of it.
        QTest::newRow("text, then erased bytes")
            << wire::logger(hex("FA44") + QByteArray("BAY-3") + erased.left(59)) << "BAY-3";
        // An erased page is a valid reply with an empty text, unlike the null text of the short
        // row.
        QTest::newRow("erased page") << wire::logger(hex("FA44") + erased) << "";
        QTest::newRow("full page") << wire::logger(hex("FA44") + QByteArray(64, 'x')) << QString(64, 'x');
        // The two characters take three bytes each, hence 58 bytes of filler. 0xFF never occurs in
        // UTF-8, so the filler cannot be taken for part of a character.
        QTest::newRow("UTF-8") << wire::logger(hex("FA44") + QString("潮站").toUtf8() + erased.left(58))
                               << QStringLiteral("潮站");
        QTest::newRow("one byte short") << wire::logger(hex("FA44") + erased.left(63)) << QString();
    }
    void infoText() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        const std::optional<InfoText> info = decodeInfoText(reply);
        // isNull() and not isEmpty(): an empty text is expected from an erased page, and only a
        // null one means that no reply was decoded.
        QCOMPARE(info.has_value(), !text.isNull());
        if (info) QCOMPARE(info->text, text);
    }

    void maxPressure() {
        // 42C80000 is the float 100.0 and 00000E10 the time 3600. The second reply lacks the last
        // byte of the time and must be refused, not read with a shortened number.
        const std::optional<MaxPressure> maximum = decodeMaxPressure(wire::logger("FAEF42C8000000000E10"));
        QVERIFY(maximum);
        QCOMPARE(maximum->kPa, 100.0f);
        QCOMPARE(maximum->atSeconds, 3600);
        QVERIFY(!decodeMaxPressure(wire::logger("FAEF42C8000000000E")));
    }

    void fileListHeader_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("pageField");
        QTest::addColumn<bool>("firstPage");
        QTest::addColumn<quint32>("startSeconds");
        QTest::addColumn<bool>("erased");
        // After FA 44 come the page field, four bytes of start time and two mark bytes. The top
        // bit of the page field marks the first page of a file: 0x8012 has it, 0x0012 does not.
        // The field itself is reported with that bit still in it.
        QTest::newRow("first page of a file")
            << wire::logger("FA4480122DD760400000") << true << 0x8012 << true << 769089600u << false;
        // 0x90000000 must come out as 2415919104, so the start time is unsigned here, unlike the
        // signed moment of a parameter reply.
        QTest::newRow("inner page, start above 2^31")
            << wire::logger("FA440012900000000000") << true << 0x0012 << false << 2415919104u << false;
        // An erased page has the top bit set too and therefore also reports firstPage; code that
        // looks for the start of a file has to consult erased as well.
        QTest::newRow("erased page") << wire::logger("FA44FFFFFFFFFFFFFFFF") << true << 0xFFFF << true
                                     << 0xFFFFFFFFu << true;
        // A single nonzero mark byte is enough to make the page count as erased, even though its
        // page number and start time look ordinary.
        QTest::newRow("one mark byte set")
            << wire::logger("FA440012000000000001") << true << 0x0012 << false << 0u << true;
        QTest::newRow("short") << wire::logger("FA4480122DD7604000") << false << 0 << false << 0u << false;
    }
    void fileListHeader() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, valid);
        QFETCH(int, pageField);
        QFETCH(bool, firstPage);
        QFETCH(quint32, startSeconds);
        QFETCH(bool, erased);
        const std::optional<FileListHeader> header = decodeFileListHeader(reply);
        QCOMPARE(header.has_value(), valid);
        if (!header) return;
        QCOMPARE(int(header->pageField), pageField);
        QCOMPARE(header->firstPage, firstPage);
        QCOMPARE(header->startSeconds, startSeconds);
        QCOMPARE(header->erased, erased);
    }

    void serialNumber_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text"); // empty: not a serial number
        // The number is padded to ten digits, so 190123456 gains a leading zero.
        QTest::newRow("programmed") << registerReply(wire::be32(190123456)) << "0190123456";
        // 180000000 is the lowest number accepted; the next row, one less, is refused.
        QTest::newRow("smallest") << registerReply(wire::be32(180000000)) << "0180000000";
        QTest::newRow("one below") << registerReply(wire::be32(179999999)) << "";
        QTest::newRow("unprogrammed board 0x0200026E") << registerReply(wire::be32(0x0200026E)) << "";
        // As an unsigned number 0x80000000 would be 2147483648 and pass the lower limit. Read as
        // signed it is negative and falls below it.
        QTest::newRow("negative") << registerReply(wire::be32(0x80000000)) << "";
        // Surplus bytes behind a complete reply are tolerated here, while the version decoder
        // refuses them.
        QTest::newRow("bytes beyond the reply")
            << registerReply(wire::be32(190123456)) + hex("00") << "0190123456";
        // The four value bytes are all there and only the last CRC byte is missing, but an
        // incomplete reply is still refused.
        QTest::newRow("short") << registerReply(wire::be32(190123456)).left(8) << "";
    }
    void serialNumber() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        const std::optional<SerialNumber> serial = decodeSerialNumber(reply);
        QCOMPARE(serial ? serial->text() : QString(), text);
    }

    void workCounter() {
        // The top bit is set to show that the counter is unsigned; a reply of one register is
        // refused below.
        const std::optional<WorkCounter> counter = decodeWorkCounter(registerReply(wire::be32(0x90000000)));
        QVERIFY(counter);
        QCOMPARE(counter->count, 0x90000000u);
        QVERIFY(!decodeWorkCounter(registerReply(wire::be16(1))));
    }

    void registerVersion_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text"); // empty: no version
        // Each value byte becomes one decimal number, so 02 01 00 0C reads 2.1.0.12.
        QTest::newRow("2.1.0.12") << registerReply(hex("0201000C")) << "2.1.0.12";
        QTest::newRow("255s") << registerReply(hex("FFFFFFFF")) << "255.255.255.255";
        // The length has to match exactly: one byte more or one register fewer gives no version.
        QTest::newRow("a byte beyond") << registerReply(hex("0201000C")) + hex("00") << "";
        QTest::newRow("one register") << registerReply(hex("0201")) << "";
    }
    void registerVersion() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        const std::optional<RegisterVersion> version = decodeRegisterVersion(reply);
        QCOMPARE(version ? version->text() : QString(), text);
    }

    void supply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("volts");     // -1: none
        QTest::addColumn<double>("workVolts"); // -1: none
        QTest::addColumn<float>("temperature");
        QTest::addColumn<float>("humidity");
        // The value is in millivolts: 3650 becomes 3.65 V. The size of the reply decides which
        // fields are filled, and this short form has the battery voltage alone.
        QTest::newRow("one register")
            << registerReply(wire::be16(3650)) << true << 3.65 << -1.0 << 0.0f << 0.0f;
        // Four value bytes are accepted as a supply reply but fill no field, even with a nonzero
        // number in them. Callers must check each field and not only the reply.
        QTest::newRow("two registers carry nothing")
            << registerReply(wire::be32(4000)) << true << -1.0 << -1.0 << 0.0f << 0.0f;
        // The 16 value bytes are two voltages in millivolts, two floats for temperature and
        // humidity, and four bytes that are not compared. 41AC0000 is 21.5 and 42210000 is 40.25.
        QTest::newRow("long: battery, work, climate")
            << registerReply(wire::be16(3600) + wire::be16(5010) + hex("41AC0000") + hex("42210000") +
                             hex("00000000"))
            << true << 3.6 << 5.01 << 21.5f << 40.25f;
        // Six value bytes lie between the known forms and are refused, although the reply is
        // complete and its CRC is its own.
        QTest::newRow("three registers")
            << registerReply(hex("000000000000")) << false << -1.0 << -1.0 << 0.0f << 0.0f;
        QTest::newRow("cut") << registerReply(wire::be16(3650)).left(6) << false << -1.0 << -1.0 << 0.0f
                             << 0.0f;
    }
    void supply() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, valid);
        QFETCH(double, volts);
        QFETCH(double, workVolts);
        QFETCH(float, temperature);
        QFETCH(float, humidity);
        const std::optional<SupplyReading> s = decodeSupply(reply);
        QCOMPARE(s.has_value(), valid);
        if (!s) return;
        // Fields that are absent turn into the markers used in the table: -1 for voltages, 0 for
        // climate values.
        QCOMPARE(s->volts.value_or(-1.0), volts);
        QCOMPARE(s->workVolts.value_or(-1.0), workVolts);
        QCOMPARE(s->internalTemperature.value_or(0.0f), temperature);
        QCOMPARE(s->humidity.value_or(0.0f), humidity);
    }

    void condCoefficients() {
        const QByteArray values = hex("C3FA0000") + hex("3F800000") + hex("40000000") + hex("40400000") +
                                  hex("40800000") + hex("40A00000");
        const std::optional<CondCoefficients> c = decodeCondCoefficients(registerReply(values));
        QVERIFY(c);
        // The outer parentheses keep the commas of the braced list from being taken as separators
        // between macro arguments.
        QCOMPARE(c->values, (std::array<float, 6>{-500.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
        // Twenty bytes hold five whole floats, but the set is taken complete with six or not at
        // all.
        QVERIFY(!decodeCondCoefficients(registerReply(values.left(20))));
    }

    void batteryFromWorkCount_data() {
        QTest::addColumn<quint32>("count");
        QTest::addColumn<int>("percent");
        QTest::newRow("new") << 0u << 100;
        // The battery lasts 36000000 counts, so one percent is 360000. 180000 counts use half a
        // percent, and 99.5 goes to the even neighbour 100; 540000 use 1.5, and 98.5 goes to 98.
        // Rounding halves upwards would give 99 in the second case.
        QTest::newRow("99.5 rounds to even 100") << 180000u << 100;
        QTest::newRow("98.5 rounds to even 98") << 540000u << 98;
        QTest::newRow("exactly spent") << 36000000u << 0;
        // Without a lower bound this count would give a large negative percentage; the result
        // stops at 0.
        QTest::newRow("beyond the battery") << 0xFFFFFFFFu << 0;
    }
    void batteryFromWorkCount() {
        QFETCH(quint32, count);
        QFETCH(int, percent);
        QCOMPARE(batteryPercentFromWorkCount(count), percent);
    }

    // Points of the discharge curve and its steps at the top.
    void batteryFromVolts_data() {
        QTest::addColumn<double>("volts");
        QTest::addColumn<int>("percent");
        QTest::newRow("4.20 V") << 4.20 << 100;
        // The top is stepped: 4.12 V gives 99 and 4.08 V gives 98. At 4.03 V the curve takes over
        // and the result drops to 84, so the function is not smooth there.
        QTest::newRow("4.12 V is no longer full") << 4.12 << 99;
        QTest::newRow("4.08 V") << 4.08 << 98;
        QTest::newRow("4.03 V falls onto the curve") << 4.03 << 84;
        QTest::newRow("3.90 V") << 3.90 << 64;
        QTest::newRow("3.70 V") << 3.70 << 14;
        // Curve results below 10 are reported as 0, which makes the battery look empty well before
        // the curve itself ends.
        QTest::newRow("3.60 V: curve below 10") << 3.60 << 0;
        QTest::newRow("3.29 V") << 3.29 << 0;
        QTest::newRow("0 V") << 0.0 << 0;
    }
    void batteryFromVolts() {
        QFETCH(double, volts);
        QFETCH(int, percent);
        QCOMPARE(batteryPercentFromVolts(volts), percent);
    }

    void batteryByVoltage_data() {
        QTest::addColumn<int>("sensorConfig");
        QTest::addColumn<bool>("byVoltage");
        // The rows sit on both sides of each edge: 13 and 15 are inside the range, 12 and 16 just
        // outside.
        QTest::newRow("12") << 12 << false;
        QTest::newRow("13") << 13 << true;
        QTest::newRow("15") << 15 << true;
        QTest::newRow("16") << 16 << false;
    }
    void batteryByVoltage() {
        QFETCH(int, sensorConfig);
        QFETCH(bool, byVoltage);
        QCOMPARE(reportsBatteryByVoltage(sensorConfig), byVoltage);
    }

    void lowInternalBattery_data() {
        QTest::addColumn<double>("volts");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("low");
        // Two conditions must hold together: a voltage under the limit, which 2.8 V meets and 2.9
        // V does not, and a serial number whose tail is above 200.
        QTest::newRow("2.8 V, board 201") << 2.8 << "0180000201" << true;
        QTest::newRow("2.9 V is not below") << 2.9 << "0180000201" << false;
        QTest::newRow("board 200 has no cell") << 2.8 << "0180000200" << false;
        // At 0 V the voltage alone would call for a warning, so this row and the next show that a
        // missing or unreadable serial number prevents it.
        QTest::newRow("no serial yet") << 0.0 << "" << false;
        QTest::newRow("tail not a number") << 0.0 << "01800002X1" << false;
    }
    void lowInternalBattery() {
        QFETCH(double, volts);
        QFETCH(QString, serial);
        QFETCH(bool, low);
        QCOMPARE(isLowInternalBattery(volts, serial), low);
    }

    void dropEcho_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        const QByteArray clock = command::readClock();
        const QByteArray answer = paramReply("2DD7604000");
        QTest::newRow("echo in front") << clock + answer << clock << answer;
        // One call removes one echo; a caller that may see several has to repeat the call.
        QTest::newRow("one echo dropped at a time") << clock + clock + answer << clock << clock + answer;
        QTest::newRow("no echo") << answer << clock << answer;
        // Only a whole command counts as an echo. Three of its bytes in front are left in place,
        // so nothing of a real reply is lost to a chance match.
        QTest::newRow("part of the echo stays") << clock.left(3) + answer << clock << clock.left(3) + answer;
        // Any byte array starts with an empty one, so an empty command must leave the reply
        // untouched.
        QTest::newRow("no command") << answer << QByteArray() << answer;
    }
    void dropEcho() {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        // The qualified name is needed because this slot has the same name and hides the free
        // function inside the class.
        QCOMPARE(pelago::dropEcho(received, command), reply);
    }

    void fastRequestEcho_data() {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<bool>("echo");
        const QByteArray request = command::readBlockFast(7);
        QTest::newRow("the request") << request << true;
        // Up to two stray bytes behind the request still count as an echo; with a third the chunk
        // is treated as data.
        QTest::newRow("request and two bytes") << request + "ab" << true;
        QTest::newRow("request and three bytes") << request + "abc" << false;
        QTest::newRow("block data") << QByteArray("abcdefg") << false;
    }
    void fastRequestEcho() {
        QFETCH(QByteArray, chunk);
        QFETCH(bool, echo);
        QCOMPARE(isFastRequestEcho(chunk, command::readBlockFast(7)), echo);
    }

    void pageRequestKind_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("kind"); // -1: not a page request
        // The kind is the fifth byte, behind FA 44 and the two-byte page number.
        QTest::newRow("header") << wire::logger("FA44123400") << 0x00;
        QTest::newRow("text page") << wire::logger("FA441FF901") << 0x01;
        // 0x6B is 107, so sub-page 7 is coded as 100 + 7.
        QTest::newRow("sub-page 7") << wire::logger("FA4412346B") << 107;
        QTest::newRow("fast block") << wire::logger("FA440007C8") << 0xC8;
        // The layout is the same as in a page request, so the second byte has to be checked before
        // the kind is read.
        QTest::newRow("other command") << wire::logger("FA5C123400") << -1;
        QTest::newRow("register frame") << wire::modbus("010320020002") << -1;
    }
    void pageRequestKind() {
        QFETCH(QByteArray, frame);
        QFETCH(int, kind);
        const std::optional<quint8> k = PageRequest::kindOf(frame);
        QCOMPARE(k ? int(*k) : -1, kind);
    }
};

// No application object is created; these cases need no event loop.
QTEST_APPLESS_MAIN(ReplyDecodersTest)
#include "test_reply_decoders.moc"
